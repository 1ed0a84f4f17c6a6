#pragma once
// Players of one liar room, driven through their consoles: making and
// entering the room from the lobby, and reading the seats and the chat log
// the way a player reads the screen.
#include <array>
#include <string>
#include <vector>

#include "support/ConsoleRooms.h"

namespace testsupport {

inline constexpr const char* kRoom = "Multi_Ingame/";
inline constexpr const char* kRoomPanel = "Multi_Ingame/ingamePanel/";
inline constexpr const char* kReady = "Multi_Ingame/ingamePanel/ButtonsDummy/buttonGroupParent/btn_Ready";
inline constexpr const char* kReadyText = "Multi_Ingame/ingamePanel/ButtonsDummy/buttonGroupParent/btn_Ready/readyBtnText";
inline constexpr const char* kStart = "Multi_Ingame/ingamePanel/ButtonsDummy/buttonGroupParent/btn_Start";
inline constexpr const char* kChatInput = "Multi_Ingame/ingamePanel/lowerSpace/IF_chat";
inline constexpr const char* kChatRows = "Multi_Ingame/ingamePanel/chatWindow/ChatParent/Viewport/rows";
inline constexpr const char* kChannelPanel = "Multi_Ingame/ingamePanel/channelChatPanel";
inline constexpr const char* kChannelReceiver = "Multi_Ingame/ingamePanel/channelChatPanel/receiver_chChat";
inline constexpr const char* kUpperPanel = "Multi_Ingame/upperUIManager/";
inline constexpr const char* kHelpPopup = "popupManager/popup_help";

// One seat as the screen shows it.
struct Seat {
    std::string name;     // "" for an empty seat
    std::string balloon;  // the chat balloon's line while it shows
    std::string explain;  // the explanation balloon's text while it shows
    bool ready = false, host = false, observer = false;
};

// One line of the room's chat log: the sender label ("" for a system line) and the text.
struct ChatLine {
    std::string sender, text;
};

class MatchConsoleTest : public ConsoleRoomsTest {
protected:
    static std::string SeatPath(int i) {
        return std::string(kRoomPanel) + (i % 2 == 0 ? "LeftContainer/Slot" : "RightContainer/Slot") + std::to_string(i);
    }

    // The player makes a public room of the game mode (1 normal, 2 spy, 3
    // fool's word) from the lobby and is in it; its id.
    std::string MakeRoom(ConsoleGame& game, const std::string& name, int mode = 1) {
        game.Expect("click " + std::string(kLobby) + "btn_AddMakeRoomScene");
        game.Expect("wait scene Multi_Lobby_MakeRoom 20");
        game.Expect("type " + PathOf(game, "roomNameIF", "Multi_Lobby_MakeRoom") + " " + name);
        if (mode != 1)
            game.Expect("toggle " + PathOf(game, "tgl_Mode" + std::to_string(mode), "Multi_Lobby_MakeRoom") + " on");
        game.Expect("click " + PathOf(game, "createBtn", "Multi_Lobby_MakeRoom"));
        game.Expect("wait scene Multi_Ingame 20");
        game.Expect("wait text " + std::string(kRoom) + "txt_roomID \"ID : \" 20");
        for (const auto& room : ServerRooms())
            if (room.value("name", "") == name) return room.value("id", "");
        ADD_FAILURE() << "no room " << name;
        return "";
    }
    // The player finds the room in the lobby's list and enters it.
    void EnterRoom(ConsoleGame& game, const std::string& title) {
        ASSERT_TRUE(PollUntil(game, title));
        auto row = ShownRoom(game, title);
        ASSERT_TRUE(row);
        game.Expect("click " + row->path);
        game.Expect("wait active " + std::string(kEntry) + "buttons/btn_joinRoom 20");
        game.Expect("click " + std::string(kEntry) + "buttons/btn_joinRoom");
        game.Expect("wait scene Multi_Ingame 20");
        game.Expect("wait text " + std::string(kRoom) + "txt_roomID \"ID : \" 20");
    }

    // The player taps the room's option button once it takes taps and waits
    // for the scene's controls, the common ones filled from the record read
    // again (the room's name is never empty).
    void OpenOptions(ConsoleGame& game) {
        const std::string button = std::string(kRoom) + "topButtons/optionBtn";
        ASSERT_TRUE(Eventually(game, [&] { return game.Interactable(button); })) << game.name();
        game.Expect("click " + button);
        game.Expect("wait scene Multi_Ingame_RoomOption 20");
        game.Expect("wait active Multi_Ingame_RoomOption/panel 20");
        ASSERT_TRUE(Eventually(game, [&] {
            return !game.Text("Multi_Ingame_RoomOption/panel/Options/RoomName/if_roomName").empty();
        })) << game.name();
    }

    // The first-time help the round opens over the room: waits for it and
    // closes it; its text, "" when none came.
    std::string CloseHelp(ConsoleGame& game, double seconds = 10) {
        if (!Eventually(game, [&] { return game.Active(kHelpPopup); }, seconds)) return "";
        const std::string text = game.Text(std::string(kHelpPopup) + "/Window/txt_helpPopup");
        game.Expect("click " + std::string(kHelpPopup) + "/Window/btn_helpPopupOK");
        return text;
    }

    std::array<Seat, 8> SeatsOf(ConsoleGame& game) {
        std::array<Seat, 8> seats;
        for (int i = 0; i < 8; ++i) {
            auto tree = game.Tree(SeatPath(i));
            const auto* character = Descendant(tree, "userObject");
            if (!ActiveOf(character)) continue;
            Seat& s = seats[static_cast<std::size_t>(i)];
            s.name = TextOf(Descendant(*character, "idText"));
            s.ready = ActiveOf(Descendant(*character, "readyMark"));
            s.observer = ActiveOf(Descendant(*character, "observingMark"));
            s.host = ActiveOf(Descendant(tree, "hostMark"));
            if (const auto* balloon = Descendant(tree, "chatBallon"); ActiveOf(balloon))
                s.balloon = TextOf(Descendant(*balloon, "Text"));
            if (const auto* balloon = Descendant(tree, "explainBallon"); ActiveOf(balloon))
                s.explain = TextOf(Descendant(*balloon, "Text"));
        }
        return seats;
    }
    // The seat's index whose name reads `name`, or -1.
    int SeatOf(ConsoleGame& game, const std::string& name) {
        auto seats = SeatsOf(game);
        for (int i = 0; i < 8; ++i)
            if (seats[static_cast<std::size_t>(i)].name == name) return i;
        return -1;
    }
    std::vector<ChatLine> ChatLinesOf(ConsoleGame& game) {
        std::vector<ChatLine> lines;
        auto rows = game.Tree(kChatRows);
        if (!rows.is_object()) return lines;
        for (const auto& row : rows["children"]) {
            if (!row.value("active", false)) continue;
            const auto* body = Descendant(row, "body");
            const auto* sender = body ? Descendant(*body, "idText") : nullptr;
            lines.push_back({ActiveOf(sender) ? TextOf(sender) : "", body ? TextOf(Descendant(*body, "chatText")) : ""});
        }
        return lines;
    }
    bool HasLine(ConsoleGame& game, const std::string& text) {
        for (const auto& line : ChatLinesOf(game))
            if (line.text == text) return true;
        return false;
    }
    // How many lines of the log contain `part`.
    int CountLines(ConsoleGame& game, const std::string& part) {
        int n = 0;
        for (const auto& line : ChatLinesOf(game))
            if (line.text.find(part) != std::string::npos) ++n;
        return n;
    }
    // Waits (at most `seconds` of wall time; 0 looks once) for a log line reading `text`.
    bool WaitForLine(ConsoleGame& game, const std::string& text, double seconds = 10) {
        return Eventually(game, [&] { return HasLine(game, text); }, seconds);
    }

    // Every game's clock moves on a quarter second at a time, the server's
    // messages coming in meanwhile, until the condition holds (at most about
    // `seconds` of wall time): the games of one room keep in step.
    bool Together(const std::vector<ConsoleGame*>& games, const std::function<bool()>& holds, double seconds = 30) {
        for (int i = 0; i < seconds * 10; ++i) {
            if (holds()) return true;
            for (auto* game : games) game->Ask("advance 0.25");
            games.front()->Ask("wait scene NoSuchScene 0.05");
        }
        return holds();
    }
    // The path of the one object of that name in the match scene.
    std::string Ingame(ConsoleGame& game, const std::string& name) { return PathOf(game, name, "Multi_Ingame"); }
    // Ends the room's running timed phase once one runs, the game's frames going on meanwhile.
    void Skip(ConsoleGame& game, const std::string& roomId) {
        const std::string url = server_->BaseUrl() + ":8080/dev/rooms/" + roomId + "/skip";
        for (int i = 0; i < 100; ++i) {
            if (PostStatus(url, "") == 200) return;
            game.Ask("wait scene NoSuchScene 0.05");
        }
        ADD_FAILURE() << "no timed phase to skip in room " << roomId;
    }
    // What a player taps away before he plays on: message boxes, the
    // first-time help and the last round's summary.
    void ClosePopups(ConsoleGame& game) {
        while (!game.Message().empty()) ASSERT_TRUE(game.CloseMessage());
        const std::string help = PathOf(game, "btn_helpPopupOK");
        if (game.Active(help)) game.Expect("click " + help);
        const std::string summary = std::string(kRoom) + "popup_gameResult";
        if (game.Active(summary)) game.Expect("click " + PathOf(game, "btn_OK", summary));
    }
};

}  // namespace testsupport
