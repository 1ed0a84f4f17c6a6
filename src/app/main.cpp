#include "engine/Engine.h"

int main() {
    engine::Engine engine;
    engine.Tick(0);
    return 0;
}
