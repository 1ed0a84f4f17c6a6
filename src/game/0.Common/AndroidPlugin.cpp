/*
 * Routes each of the plug-in's operations to the platform layer's soft-keyboard call.
 */
#include "0.Common/AndroidPlugin.h"

#include "engine/sdk/Platform.h"

void AndroidPlugin::ShowKeyboard() { engine::sdk::Sdk().ShowSoftKeyboard(); }

void AndroidPlugin::ShowToast(const std::string&, bool) { ShowKeyboard(); }

void AndroidPlugin::ToastButton() { ShowToast("", false); }
