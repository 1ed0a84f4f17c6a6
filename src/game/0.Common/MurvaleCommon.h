#pragma once
// The shared records, payloads, catalogues and helpers.
#include "0.Common/Catalogues.h"
#include "0.Common/Common.h"
#include "0.Common/JsonHelper.h"
#include "0.Common/Payloads.h"
#include "0.Common/Records.h"
