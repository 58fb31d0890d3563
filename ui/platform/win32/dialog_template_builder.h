#pragma once

#include "res/dialog_template.h"
#include "ui/platform/win32/win32_api.h"

#include <vector>

namespace platform::win32 {

// The template as an extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items) in memory, in dialog
// units with the template's font, for DialogBoxIndirectParamW and CreateDialogIndirectParamW. The words are
// DWORD-aligned as the dialog manager expects.
std::vector<WORD> BuildDialogTemplate(const res::DialogTemplate& dialogTemplate);

// The window styles a control of this kind and these marks gets.
DWORD ControlStyle(const res::ControlTemplate& control);

}  // namespace platform::win32
