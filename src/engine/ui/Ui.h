#pragma once
// The whole UI layer in one include.
#include "engine/ui/Builders.h"
#include "engine/ui/Describe.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
