/*
 * Makes Win32 controls tell screen readers what the dialog wants said. Both entry points subclass
 * the control, and the subclass answers WM_GETOBJECT for the client area with a COM object wrapped
 * round the system's standard one. AnswerAccessibleText changes just the name and description,
 * worked out from the control's current text; AnswerAccessibleContent serves a drawn chart or
 * table from a shared ContentSlot, with the rows as children numbered from 1. Later content goes
 * into the same slot, so objects already handed out see it. A subclass lets go of its data on
 * WM_NCDESTROY.
 */
#include "ui/platform/win32/accessible_control.h"

#include "ui/platform/win32/win32_text.h"

#include <commctrl.h>
#include <ole2.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <utility>

namespace platform::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x4D41;         // one subclass per control, under this number
constexpr UINT_PTR kContentSubclassId = 0x4D42;  // and one for a drawn control's content
// The property holds the same slot pointer that the subclass gets as its data; setting, finding
// and removing it must use this one name.
constexpr const wchar_t* kContentProperty = L"MelvoraAccessibleContent";

// The extra character makes room for the terminator GetWindowTextW writes; its return value, the
// count without the terminator, then sets the final size. For the text OK the buffer is 3 long and
// is cut to 2; a control without text gives 1 and then 0.
std::wstring ShownText(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A client passes a child number with its question; CHILDID_SELF, which is 0, means the object
// itself. Variants of another type do not count as self.
bool IsSelf(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's accessible object of a control, passed through except for its name and description. The dynamic
// annotation service (IAccPropServices::SetHwndPropStr) would do the same, but wine answers it with E_NOTIMPL;
// answering WM_GETOBJECT works on both.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to standard, which the destructor releases; no AddRef is
    // made here.
    NamedAccessible(HWND control, AccessibleText text, IAccessible* standard)
        : control_(control), text_(std::move(text)), standard_(standard) {}

    // IUnknown: the object's own interfaces, and the system object's others (IOleWindow, IEnumVARIANT...).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // These three must come from this object, or a client that asks for IAccessible again
        // would get the system's object and its name.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return standard_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        // Returns the local copy, because after delete this no member may be touched.
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return standard_->Invoke(id, iid, locale, flags, params, result, exception, argumentError);
    }

    // IAccessible: the name and description of the control itself are the dialog's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name != nullptr && IsSelf(child)) {
            // The window text is read at each question, so a name built from it follows what the
            // control shows now. An empty result means there is no own name, and the system's is
            // used.
            const std::string own = text_.Name(Narrow(ShownText(control_)));
            if (!own.empty()) return Answer(own, name);
        }
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (description != nullptr && IsSelf(child)) {
            const std::string own = text_.Description(Narrow(ShownText(control_)));
            if (!own.empty()) return Answer(own, description);
        }
        return standard_->get_accDescription(child, description);
    }

    // From here to put_accValue each call goes straight to the system's object, so place, role,
    // state and actions stay those of the standard control.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that code outside the class can end the object only through Release.
    ~NamedAccessible() { standard_->Release(); }

    // SysAllocStringLen makes a copy that the caller must free, as COM expects of a returned
    // string. A null result means that memory ran out, since even an empty text gives a string.
    static HRESULT Answer(const std::string& text, BSTR* out) {
        const std::wstring wide = Widen(text);
        *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HWND control_;
    AccessibleText text_;
    IAccessible* standard_;
    LONG references_ = 1;
};

// The data is the AccessibleText copied by AnswerAccessibleText, owned by the subclass until
// WM_NCDESTROY. Messages not answered here go on down the subclass chain.
LRESULT CALLBACK AnswerSubclass(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    const auto* text = reinterpret_cast<const AccessibleText*>(data);
    // On 64-bit Windows lParam may come with or without sign extension. OBJID_CLIENT is -4, so
    // both sides are compared as 32 bits, 0xFFFFFFFC.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        IAccessible* standard = nullptr;
        // If no standard object can be made, the message falls through to DefSubclassProc and the
        // control answers as it would without the subclass.
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&standard)))) {
            auto* named = new NamedAccessible(control, *text, standard);
            // LresultFromObject takes a reference of its own for the client, so the creator's is
            // dropped right after; without that Release the object would never be deleted.
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();
            return result;
        }
    }
    // WM_NCDESTROY is the last message a window gets, so the text is not needed after it. The
    // subclass has to be removed before the window is gone, and DefSubclassProc below still passes
    // the message to the rest of the chain.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, &AnswerSubclass, kSubclassId);
        delete text;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

// What the subclass of a drawn control and the objects it hands out share: the latest content, read at each
// question, so an object a screen reader keeps reads what the control shows now, also after the control is gone.
struct ContentSlot {
    std::shared_ptr<const AccessibleContent> content;
};

// A drawn control's object: the system's own for where it is and what it does, with the content's name,
// description and role, and for a table one simple child per row.
class DrawnAccessible final : public IAccessible {
public:
    DrawnAccessible(HWND control, std::shared_ptr<ContentSlot> slot, IAccessible* standard)
        : control_(control), slot_(std::move(slot)), standard_(standard) {}

    // IUnknown. No IEnumVARIANT: the system's would list no rows, and without it a client counts the children.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == __uuidof(IEnumVARIANT)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return standard_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override {
        return standard_->Invoke(id, iid, locale, flags, params, result, exception, argumentError);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        const AccessibleContent* content = Content();
        if (content == nullptr) return standard_->get_accName(child, name);
        if (IsSelf(child)) return Answer(content->name, name);
        const long row = Row(child);
        if (row < 0) return E_INVALIDARG;
        return Answer(content->rows[static_cast<std::size_t>(row)], name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (description == nullptr) return E_POINTER;
        const AccessibleContent* content = Content();
        if (content == nullptr) return standard_->get_accDescription(child, description);
        if (IsSelf(child)) return Answer(content->description, description);
        // A row has no description: a valid number gives a null string and S_FALSE, an answer
        // without text, and a bad one gives E_INVALIDARG.
        if (Row(child) < 0) return E_INVALIDARG;
        *description = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        const AccessibleContent* content = Content();
        if (content == nullptr) return standard_->get_accRole(child, role);
        role->vt = VT_I4;
        if (IsSelf(child)) {
            role->lVal = content->kind == AccessibleContent::Kind::Table ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_CHART;
            return S_OK;
        }
        if (Row(child) < 0) return E_INVALIDARG;
        role->lVal = ROLE_SYSTEM_LISTITEM;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        // The control's own state stays the system's even when there is content. Past this line
        // the question is about a row.
        if (IsSelf(child) || Content() == nullptr) return standard_->get_accState(child, state);
        if (state == nullptr) return E_POINTER;
        if (Row(child) < 0) return E_INVALIDARG;
        state->vt = VT_I4;
        // A row has no window, so its visibility is the control's; IsWindowVisible takes hidden
        // parents into account too.
        state->lVal = STATE_SYSTEM_READONLY | (IsWindowVisible(control_) ? 0 : STATE_SYSTEM_INVISIBLE);
        return S_OK;
    }
    // Clients number the children from 1 to this count, so it must agree with what Row() accepts;
    // with no content both allow none.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        const AccessibleContent* content = Content();
        *count = content != nullptr ? static_cast<long>(content->rows.size()) : 0;
        return S_OK;
    }
    // The rows are simple elements, asked about through this object with their number.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (IsSelf(child)) return standard_->get_accChild(child, object);
        // S_FALSE with a null object tells the client that the child exists but has no object of
        // its own.
        return Row(child) < 0 ? E_INVALIDARG : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (IsSelf(child)) return standard_->get_accValue(child, value);
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        return Row(child) < 0 ? E_INVALIDARG : S_FALSE;
    }
    // A row's place: the control's height shared evenly by the header and the rows.
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (IsSelf(child)) return standard_->accLocation(left, top, width, height, child);
        const long row = Row(child);
        if (row < 0) return E_INVALIDARG;
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        RECT rect{};
        GetWindowRect(control_, &rect);
        // The 1 added is the header line, which is not a child; it also keeps the divisor above
        // zero. With 4 rows in 200 pixels each line is 40 high: child 1 starts 40 below the top
        // and child 4 at 160.
        const long rowHeight = (rect.bottom - rect.top) / (static_cast<long>(Content()->rows.size()) + 1);
        *left = rect.left;
        *top = rect.top + (row + 1) * rowHeight;
        *width = rect.right - rect.left;
        *height = rowHeight;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        const AccessibleContent* content = Content();
        const long rows = content != nullptr ? static_cast<long>(content->rows.size()) : 0;
        // Holds a child number, from 1. It stays 0 when a direction leads nowhere, and the range
        // check below turns that into an empty answer.
        long to = 0;
        if (IsSelf(start)) {
            // From the control itself only the first and last child are worked out here; its
            // siblings are the system's matter. With no rows, first gives 1 and last gives 0, and
            // both fail the range check.
            if (direction == NAVDIR_FIRSTCHILD) to = 1;
            if (direction == NAVDIR_LASTCHILD) to = rows;
            if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD) {
                return standard_->accNavigate(direction, start, end);
            }
        } else {
            const long row = Row(start);
            if (row < 0) return E_INVALIDARG;
            // The row counts from 0 and the target from 1: child 2 is row 1, so next is 1 + 2 = 3
            // and previous is 1. Going back from child 1 gives 0 and going on from the last gives
            // rows + 1, both refused below.
            if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) to = row + 2;
            if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) to = row;
        }
        if (to < 1 || to > rows) {
            end->vt = VT_EMPTY;
            return S_FALSE;
        }
        end->vt = VT_I4;
        end->lVal = to;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        // Here, as for the shortcut and the default action, a row has nothing to offer, and NoText
        // answers without looking at the child number.
        return IsSelf(child) ? standard_->get_accHelp(child, help) : NoText(help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return IsSelf(child) ? standard_->get_accKeyboardShortcut(child, shortcut) : NoText(shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return IsSelf(child) ? standard_->get_accDefaultAction(child, action) : NoText(action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        // A row cannot be selected on its own; the request is refused instead of being passed on
        // to an object that knows no rows.
        return IsSelf(child) ? standard_->accSelect(flags, child) : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return IsSelf(child) ? standard_->accDoDefaultAction(child) : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    ~DrawnAccessible() { standard_->Release(); }

    const AccessibleContent* Content() const { return slot_->content.get(); }
    // The row a child number names, from 0; -1 for none.
    long Row(const VARIANT& child) const {
        // With 3 rows, the numbers 1 to 3 give 0 to 2; 0, 4 and a variant other than VT_I4 give
        // -1.
        const AccessibleContent* content = Content();
        if (child.vt != VT_I4 || content == nullptr) return -1;
        if (child.lVal < 1 || child.lVal > static_cast<long>(content->rows.size())) return -1;
        return child.lVal - 1;
    }
    static HRESULT NoText(BSTR* out) {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        return S_FALSE;
    }
    static HRESULT Answer(const std::string& text, BSTR* out) {
        const std::wstring wide = Widen(text);
        *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HWND control_;
    std::shared_ptr<ContentSlot> slot_;
    IAccessible* standard_;
    LONG references_ = 1;
};

// The data is the very pointer stored in the control's property, a shared_ptr on the heap, and it
// is deleted here when the window goes.
LRESULT CALLBACK ContentSubclass(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* slot = reinterpret_cast<std::shared_ptr<ContentSlot>*>(data);
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&standard)))) {
            auto* drawn = new DrawnAccessible(control, *slot, standard);
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, drawn);
            drawn->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, &ContentSubclass, kContentSubclassId);
        // The property has to go along with the pointer, or GetPropW could still return it after
        // the delete.
        RemovePropW(control, kContentProperty);
        // Gives up only the subclass's share: an object a client still holds keeps the ContentSlot
        // and its last content alive.
        delete slot;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void AnswerAccessibleText(HWND control, const AccessibleText& text) {
    // For the kind Own no subclass is installed, so the system's object goes on answering.
    if (control == nullptr || text.kind() == AccessibleText::Kind::Own) return;
    // The object that answers is marshalled through COM, which this thread then needs; a thread that already chose
    // its apartment keeps it.
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    // The subclass needs text that outlives the caller's reference. It owns the copy once
    // installed; if that fails, the copy is freed at once.
    auto* copy = new AccessibleText(text);
    if (!SetWindowSubclass(control, &AnswerSubclass, kSubclassId, reinterpret_cast<DWORD_PTR>(copy))) delete copy;
}

// The first call sets up the slot and the subclass; later ones only change the slot's content, so
// objects clients already hold answer from the new one.
void AnswerAccessibleContent(HWND control, std::shared_ptr<const AccessibleContent> content) {
    if (control == nullptr) return;
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)com;
    // The slot is found again through a property of the control (mingw's import library lacks GetWindowSubclass).
    if (auto* slot = static_cast<std::shared_ptr<ContentSlot>*>(GetPropW(control, kContentProperty))) {
        (*slot)->content = std::move(content);
    } else {
        // A shared_ptr on the heap, since a window property and a subclass's data each carry one
        // pointer-sized value.
        slot = new std::shared_ptr<ContentSlot>(std::make_shared<ContentSlot>(ContentSlot{std::move(content)}));
        if (!SetPropW(control, kContentProperty, slot)) {
            delete slot;
            return;
        }
        // The property is already set at this point, so a failure must remove it before the slot
        // it points to is freed.
        if (!SetWindowSubclass(control, &ContentSubclass, kContentSubclassId, reinterpret_cast<DWORD_PTR>(slot))) {
            RemovePropW(control, kContentProperty);
            delete slot;
            return;
        }
    }
    // Sent after the slot has changed, for first and later content alike: a client that reacts by
    // asking at once must read the new content.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_REORDER, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace platform::win32
