#pragma once

// The old name of SourcePreset.h, kept only for files that still include it by that name;
// goes once they include SourcePreset.h.
#include "SourcePreset.h"
