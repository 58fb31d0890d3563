#pragma once

// A control's answer to a screen reader: the system's own accessible object for the control, with the name and
// description the dialog worked out from its template.
#include "ui/platform/accessible_text.h"
#include "ui/platform/win32/win32_api.h"

namespace platform::win32 {

// The control answers WM_GETOBJECT for its client object with these texts from now until it is destroyed. Texts
// that follow what the control shows are read from it at each question.
void AnswerAccessibleText(HWND control, const AccessibleText& text);

}  // namespace platform::win32
