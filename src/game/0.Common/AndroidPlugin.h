#pragma once
// The app's native keyboard plug-in, placed in the scenes whose inputs raise
// the soft keyboard; its operations are bound to controls. This platform has
// no native activity: the plug-in is reached through the platform layer's
// soft-keyboard call, which does nothing on a desktop.
#include <string>

#include "engine/Object.h"

class AndroidPlugin : public engine::Component {
public:
    void ShowKeyboard();
    // Both raise the keyboard as well; their arguments are not used.
    void ShowToast(const std::string& msg, bool isLong);
    void ToastButton();
};
