// A stand-in for Windows' uiautomationcore.dll that a test puts in the system folder of a Wine
// prefix of its own: Qt's Windows platform loads the UI Automation core from there at run time and
// hands it every event, property change and notification it raises for a screen reader. Here each
// one becomes a line of JSON in the file that KOMOREBI_UIA_LOG names, with what a screen reader
// would ask of the element it came from, so that a test can judge what a reader would have been
// told. It exports the six functions Qt looks up and nothing else; no client ever asks for an
// element, so nothing here is ever handed out.
#include <cstdio>
#include <string>
#include <uiautomationcore.h>
#include <windows.h>

// IValueProvider, as Windows declares it; only get_Value is called. Declared outside the anonymous
// namespace: there, with no class of this file deriving from it, GCC would take a call through it
// for one that can never happen and jump to nowhere.
struct ValueProvider : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
};

namespace
{

// Windows' numbers, kept here: MinGW-w64 10's headers lack many of them, and the header that holds
// the rest declares the functions defined below too.
constexpr PROPERTYID name_property = 30005;
constexpr PROPERTYID control_type_property = 30003;
constexpr PROPERTYID localized_control_type_property = 30004;
constexpr PROPERTYID automation_id_property = 30011;
constexpr PROPERTYID position_in_set_property = 30152;
constexpr PROPERTYID size_of_set_property = 30153;
constexpr PATTERNID value_pattern = 10002;

constexpr IID value_provider_iid = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};

struct Named
{
    int id;
    const char* name;
};

constexpr Named event_names[] = {
    {20000, "ToolTipOpened"},
    {20001, "ToolTipClosed"},
    {20002, "StructureChanged"},
    {20003, "MenuOpened"},
    {20004, "AutomationPropertyChanged"},
    {20005, "AutomationFocusChanged"},
    {20006, "AsyncContentLoaded"},
    {20007, "MenuClosed"},
    {20008, "LayoutInvalidated"},
    {20009, "Invoke_Invoked"},
    {20010, "SelectionItem_ElementAddedToSelection"},
    {20011, "SelectionItem_ElementRemovedFromSelection"},
    {20012, "SelectionItem_ElementSelected"},
    {20013, "Selection_Invalidated"},
    {20014, "Text_TextSelectionChanged"},
    {20015, "Text_TextChanged"},
    {20016, "Window_WindowOpened"},
    {20017, "Window_WindowClosed"},
    {20018, "MenuModeStart"},
    {20019, "MenuModeEnd"},
    {20020, "InputReachedTarget"},
    {20021, "InputReachedOtherElement"},
    {20022, "InputDiscarded"},
    {20023, "SystemAlert"},
    {20024, "LiveRegionChanged"},
    {20025, "HostedFragmentRootsInvalidated"},
    {20026, "Drag_DragStart"},
    {20027, "Drag_DragCancel"},
    {20028, "Drag_DragComplete"},
    {20029, "DropTarget_DragEnter"},
    {20030, "DropTarget_DragLeave"},
    {20031, "DropTarget_Dropped"},
    {20032, "TextEdit_TextChanged"},
    {20033, "TextEdit_ConversionTargetChanged"},
    {20034, "Changes"},
    {20035, "Notification"},
    {20036, "ActiveTextPositionChanged"},
};

constexpr Named control_type_names[] = {
    {50000, "Button"},      {50001, "Calendar"},    {50002, "CheckBox"},  {50003, "ComboBox"},
    {50004, "Edit"},        {50005, "Hyperlink"},   {50006, "Image"},     {50007, "ListItem"},
    {50008, "List"},        {50009, "Menu"},        {50010, "MenuBar"},   {50011, "MenuItem"},
    {50012, "ProgressBar"}, {50013, "RadioButton"}, {50014, "ScrollBar"}, {50015, "Slider"},
    {50016, "Spinner"},     {50017, "StatusBar"},   {50018, "Tab"},       {50019, "TabItem"},
    {50020, "Text"},        {50021, "ToolBar"},     {50022, "ToolTip"},   {50023, "Tree"},
    {50024, "TreeItem"},    {50025, "Custom"},      {50026, "Group"},     {50027, "Thumb"},
    {50028, "DataGrid"},    {50029, "DataItem"},    {50030, "Document"},  {50031, "SplitButton"},
    {50032, "Window"},      {50033, "Pane"},        {50034, "Header"},    {50035, "HeaderItem"},
    {50036, "Table"},       {50037, "TitleBar"},    {50038, "Separator"}, {50039, "SemanticZoom"},
    {50040, "AppBar"},
};

// The properties a control is likely to tell of; any other is written as its number.
constexpr Named property_names[] = {
    {30003, "ControlType"},
    {30004, "LocalizedControlType"},
    {30005, "Name"},
    {30007, "AccessKey"},
    {30008, "HasKeyboardFocus"},
    {30009, "IsKeyboardFocusable"},
    {30010, "IsEnabled"},
    {30011, "AutomationId"},
    {30013, "HelpText"},
    {30019, "IsPassword"},
    {30022, "IsOffscreen"},
    {30025, "IsRequiredForForm"},
    {30026, "ItemStatus"},
    {30045, "ValueValue"},
    {30046, "ValueIsReadOnly"},
    {30047, "RangeValueValue"},
    {30048, "RangeValueIsReadOnly"},
    {30049, "RangeValueMinimum"},
    {30050, "RangeValueMaximum"},
    {30070, "ExpandCollapseExpandCollapseState"},
    {30079, "SelectionItemIsSelected"},
    {30086, "ToggleToggleState"},
    {30152, "PositionInSet"},
    {30153, "SizeOfSet"},
    {30159, "FullDescription"},
};

constexpr Named notification_kinds[] = {
    {0, "ItemAdded"},     {1, "ItemRemoved"}, {2, "ActionCompleted"},
    {3, "ActionAborted"}, {4, "Other"},
};

constexpr Named notification_processings[] = {
    {0, "ImportantAll"}, {1, "ImportantMostRecent"},   {2, "All"},
    {3, "MostRecent"},   {4, "CurrentThenMostRecent"},
};

template <std::size_t N> const char* name_of(const Named (&names)[N], int id)
{
    for (const Named& named : names) {
        if (named.id == id)
            return named.name;
    }
    return nullptr;
}

std::string utf8(const wchar_t* text, int length)
{
    if (!text || length <= 0)
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string out(std::size_t(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string utf8(BSTR text)
{
    return text ? utf8(text, int(::SysStringLen(text))) : std::string();
}

// One JSON object, built field by field.
class Line
{
public:
    void text(const char* key, const std::string& value)
    {
        start(key);
        quoted(value);
    }
    void number(const char* key, double value)
    {
        start(key);
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.17g", value);
        m_out += digits;
    }
    void boolean(const char* key, bool value)
    {
        start(key);
        m_out += value ? "true" : "false";
    }
    // A name from a table, or the number where the table has none.
    template <std::size_t N> void id(const char* key, const Named (&names)[N], int value)
    {
        if (const char* name = name_of(names, value))
            text(key, name);
        else
            number(key, value);
    }
    std::string finished() const { return m_out + "}\n"; }

private:
    void start(const char* key)
    {
        m_out += m_out.size() > 1 ? "," : "";
        quoted(key);
        m_out += ':';
    }
    void quoted(const std::string& value)
    {
        m_out += '"';
        for (const char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                m_out += escaped;
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }

    std::string m_out = "{";
};

// A COM pointer released when it goes.
template <typename T> class Held
{
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    T** out() { return &m_pointer; }
    T* get() const { return m_pointer; }

private:
    T* m_pointer = nullptr;
};

// The file is opened once, for appending; each line is one write, so that a reader of the file
// sees whole lines as soon as they are raised, and no line is lost if the program is ended.
HANDLE log_file()
{
    static const HANDLE file = [] {
        wchar_t path[32768];
        const DWORD length = ::GetEnvironmentVariableW(L"KOMOREBI_UIA_LOG", path, 32768);
        if (length == 0 || length >= 32768)
            return INVALID_HANDLE_VALUE;
        return ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }();
    return file;
}

void write_line(const Line& line)
{
    const HANDLE file = log_file();
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line.finished();
    DWORD written = 0;
    ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
}

std::string window_title(HWND window)
{
    if (!window)
        return {};
    wchar_t title[512];
    const int length = ::GetWindowTextW(window, title, 512);
    return utf8(title, length);
}

// A whole number of any of the types that UI Automation's numbers come in: Qt does not give its
// control types as VT_I4, as Windows' own providers do.
bool integer_of(const VARIANT& value, long long& number)
{
    switch (value.vt) {
    case VT_I1:
        number = value.cVal;
        return true;
    case VT_UI1:
        number = value.bVal;
        return true;
    case VT_I2:
        number = value.iVal;
        return true;
    case VT_UI2:
        number = value.uiVal;
        return true;
    case VT_I4:
        number = value.lVal;
        return true;
    case VT_UI4:
        number = value.ulVal;
        return true;
    case VT_INT:
        number = value.intVal;
        return true;
    case VT_UINT:
        number = value.uintVal;
        return true;
    default:
        return false;
    }
}

// The variant as JSON when it is a string or a number; false when it is neither.
bool put_variant(Line& line, const char* key, const VARIANT& value)
{
    long long number = 0;
    if (integer_of(value, number)) {
        line.number(key, double(number));
        return true;
    }
    switch (value.vt) {
    case VT_BSTR:
        line.text(key, utf8(value.bstrVal));
        return true;
    case VT_R4:
        line.number(key, value.fltVal);
        return true;
    case VT_R8:
        line.number(key, value.dblVal);
        return true;
    case VT_BOOL:
        line.boolean(key, value.boolVal != VARIANT_FALSE);
        return true;
    default:
        return false;
    }
}

// A property of the element; the variant is empty when the element gives none.
class Property
{
public:
    Property(IRawElementProviderSimple* element, PROPERTYID id)
    {
        ::VariantInit(&m_value);
        if (FAILED(element->GetPropertyValue(id, &m_value)))
            ::VariantClear(&m_value);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() { ::VariantClear(&m_value); }

    bool is_text() const { return m_value.vt == VT_BSTR && m_value.bstrVal; }
    bool is_number() const
    {
        long long number = 0;
        return integer_of(m_value, number);
    }
    std::string text() const { return is_text() ? utf8(m_value.bstrVal) : std::string(); }
    int number() const
    {
        long long number = 0;
        return integer_of(m_value, number) ? int(number) : 0;
    }
    VARTYPE type() const { return m_value.vt; }

private:
    VARIANT m_value;
};

// The element's own facts, each key after the prefix: its name and control type always, the rest
// where it gives them.
void describe(Line& line, IRawElementProviderSimple* element, const std::string& prefix,
              bool in_full)
{
    const auto key = [&prefix](const char* name) { return prefix + name; };
    const Property name(element, name_property);
    line.text(key("name").c_str(), name.text());
    const Property control_type(element, control_type_property);
    if (control_type.is_number())
        line.id(key("control_type").c_str(), control_type_names, control_type.number());
    else
        line.text(key("control_type").c_str(),
                  "variant type " + std::to_string(control_type.type()));
    if (!in_full)
        return;
    if (const Property localized(element, localized_control_type_property); localized.is_text())
        line.text(key("localized_control_type").c_str(), localized.text());
    if (const Property id(element, automation_id_property); id.is_text() && !id.text().empty())
        line.text(key("automation_id").c_str(), id.text());
    if (const Property position(element, position_in_set_property); position.is_number())
        line.number(key("position_in_set").c_str(), position.number());
    if (const Property size(element, size_of_set_property); size.is_number())
        line.number(key("size_of_set").c_str(), size.number());

    Held<IUnknown> pattern;
    if (SUCCEEDED(element->GetPatternProvider(value_pattern, pattern.out())) && pattern.get()) {
        Held<ValueProvider> value;
        if (SUCCEEDED(pattern.get()->QueryInterface(value_provider_iid,
                                                    reinterpret_cast<void**>(value.out()))) &&
            value.get()) {
            BSTR text = nullptr;
            if (SUCCEEDED(value.get()->get_Value(&text)))
                line.text(key("value").c_str(), utf8(text));
            ::SysFreeString(text);
        }
    }
}

// The element that the fragment gives for the direction (its parent) or its root, as an element.
template <typename Fragment>
bool as_element(Fragment* found, Held<IRawElementProviderSimple>& element)
{
    return found &&
           SUCCEEDED(found->QueryInterface(__uuidof(IRawElementProviderSimple),
                                           reinterpret_cast<void**>(element.out()))) &&
           element.get();
}

// The window an element is in, as a reader finds it: the root of its fragment, by its name.
void describe_root(Line& line, IRawElementProviderFragment* fragment)
{
    Held<IRawElementProviderFragmentRoot> root;
    Held<IRawElementProviderSimple> root_element;
    if (SUCCEEDED(fragment->get_FragmentRoot(root.out())) && as_element(root.get(), root_element))
        line.text("root_name", Property(root_element.get(), name_property).text());
}

// The title of the top-level window that shows the element, found at the element's centre: a
// popup that is never activated shows here, where the active window stays the one below it.
void describe_window_shown(Line& line, IRawElementProviderFragment* fragment)
{
    UiaRect box{};
    if (FAILED(fragment->get_BoundingRectangle(&box)) || box.width <= 0 || box.height <= 0)
        return;
    const POINT centre{LONG(box.left + box.width / 2), LONG(box.top + box.height / 2)};
    if (const HWND shown = ::WindowFromPoint(centre))
        line.text("shown_in", window_title(::GetAncestor(shown, GA_ROOT)));
}

void describe_with_parent(Line& line, IRawElementProviderSimple* element)
{
    if (!element) {
        line.boolean("no_element", true);
        return;
    }
    describe(line, element, "", true);
    Held<IRawElementProviderFragment> fragment;
    if (FAILED(element->QueryInterface(__uuidof(IRawElementProviderFragment),
                                       reinterpret_cast<void**>(fragment.out()))) ||
        !fragment.get())
        return;
    Held<IRawElementProviderFragment> parent;
    Held<IRawElementProviderSimple> parent_element;
    if (SUCCEEDED(fragment.get()->Navigate(NavigateDirection_Parent, parent.out())) &&
        as_element(parent.get(), parent_element))
        describe(line, parent_element.get(), "parent_", false);
    describe_root(line, fragment.get());
    describe_window_shown(line, fragment.get());
}

// The kind and the time first, the window that was active then last; what the caller adds comes
// between.
class Record
{
public:
    explicit Record(const char* kind)
    {
        static const ULONGLONG loaded = ::GetTickCount64();
        m_line.text("kind", kind);
        m_line.number("ms", double(::GetTickCount64() - loaded));
        // A question to the element may raise another event (Qt making an interface): that one is
        // written with its kind alone, never by asking the same element again inside the first.
        m_nested = s_depth++ > 0;
        if (m_nested)
            m_line.boolean("nested", true);
    }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record()
    {
        HWND active = ::GetActiveWindow();
        if (!active)
            active = ::GetForegroundWindow();
        m_line.text("window", window_title(active));
        write_line(m_line);
        --s_depth;
    }

    Line& line() { return m_line; }
    void element(IRawElementProviderSimple* element)
    {
        if (!m_nested)
            describe_with_parent(m_line, element);
    }

private:
    static inline int s_depth = 0;
    Line m_line;
    bool m_nested = false;
};

} // namespace

extern "C" {

// Someone always listens: Qt raises nothing otherwise.
__declspec(dllexport) BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

// Qt answers WM_GETOBJECT for the root with its window's element; no client takes it here.
__declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND hwnd, WPARAM wparam, LPARAM lparam,
                                IRawElementProviderSimple* element)
{
    Record record("root_requested");
    record.line().text("hwnd_title", window_title(hwnd));
    record.line().number("wparam", double(wparam));
    record.line().number("lparam", double(lparam));
    record.element(element);
    return 0;
}

// No host element: Qt's own element then stands for its window alone, which is all it needs.
__declspec(dllexport) HRESULT WINAPI
    UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple** element)
{
    if (element)
        *element = nullptr;
    Record record("host_requested");
    record.line().text("hwnd_title", window_title(hwnd));
    return E_NOTIMPL;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationEvent(IRawElementProviderSimple* element, EVENTID id)
{
    Record record("event");
    record.line().id("event", event_names, id);
    record.element(element);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple* element, PROPERTYID id,
                                           VARIANT old_value, VARIANT new_value)
{
    Record record("property");
    record.line().id("property", property_names, id);
    put_variant(record.line(), "old", old_value);
    put_variant(record.line(), "new", new_value);
    record.element(element);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple* element, int notification_kind,
                              int processing, BSTR display, BSTR activity)
{
    Record record("notification");
    record.line().id("notification_kind", notification_kinds, notification_kind);
    record.line().id("processing", notification_processings, processing);
    record.line().text("text", utf8(display));
    record.line().text("activity_id", utf8(activity));
    record.element(element);
    return S_OK;
}

} // extern "C"
