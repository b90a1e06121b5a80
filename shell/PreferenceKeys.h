#pragma once
// The preference keys live with the adverts (services/), the lowest game folder, because the
// advertising manager reads and writes two of them; the shell includes them from there.
#include "services/PreferenceKeys.h"
