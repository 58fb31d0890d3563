#pragma once

// A control's answer to a screen reader: the system's own accessible object for the control, with the name and
// description the dialog worked out from its template.
#include "ui/platform/accessible_content.h"
#include "ui/platform/accessible_text.h"
#include "ui/platform/win32/win32_api.h"

#include <memory>

namespace platform::win32 {

// The control answers WM_GETOBJECT for its client object with these texts from now until it is destroyed. Texts
// that follow what the control shows are read from it at each question.
void AnswerAccessibleText(HWND control, const AccessibleText& text);

// A control the dialog draws itself answers with this content from now on: a chart as a named chart with its
// description, a table as a list whose items are its rows. Screen readers are told that it changed.
void AnswerAccessibleContent(HWND control, std::shared_ptr<const AccessibleContent> content);

}  // namespace platform::win32
