// Scripted backend for unit tests: no display, no OS; every call is recorded
// and can be made to fail by name.
#include "platform/fake/fake_platform.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#else
#include "platform/posix/posix_files.h"
#endif

namespace {

// One FakePlatform lives in this function-local static for the whole process. Every backend
// function below, and the test-facing Fake, Fake_Reset and Fake_Count, read and write this same
// object.
FakePlatform& State() {
    static FakePlatform state;
    return state;
}

// Records the call and tells whether the test asked it to fail.
bool Fails(const char* name) {
    FakePlatform& fake = State();
    // The name is logged before the failure check, so a call that is made to fail still shows in
    // calls and in Fake_Count.
    fake.calls.emplace_back(name);
    return fake.failing.count(name) != 0;
}

// Each reading moves the front of the queue into last. Once the queue is empty, last repeats, and
// it is 0 after a reset. Example: ticks {5, 9} reads as 5, 9, 9, 9.
template <typename T>
T Next(std::deque<T>& queue, T& last) {
    if (!queue.empty()) {
        last = queue.front();
        queue.pop_front();
    }
    return last;
}

// These distinct non-null addresses are handed out as handles so callers can tell success from
// null. Nothing in this file dereferences them.
PlatformWindow* const kWindow = reinterpret_cast<PlatformWindow*>(0x1000);
PlatformDeviceContext* const kDeviceContext = reinterpret_cast<PlatformDeviceContext*>(0x2000);
PlatformRenderContext* const kRenderContext = reinterpret_cast<PlatformRenderContext*>(0x3000);
PlatformModule* const kModule = reinterpret_cast<PlatformModule*>(0x4000);

}  // namespace

FakePlatform& Fake() { return State(); }

// Assigning a default-built FakePlatform clears calls, failing names, queues, counters and
// callbacks. The object keeps its address, so references taken from Fake() stay valid.
void Fake_Reset() {
    FakePlatform& fake = State();
    fake = FakePlatform{};
}

// Only exact matches count, so "Cursor_Show" matches neither "Cursor_Show(true)" nor
// "Cursor_Show(false)".
int Fake_Count(const std::string& name) {
    int count = 0;
    for (const std::string& call : State().calls) {
        count += call == name ? 1 : 0;
    }
    return count;
}

bool Message_Peek(PlatformMessage& message) {
    FakePlatform& fake = State();
    // A failing peek returns false and leaves the queue untouched, so the same message comes out
    // once the failure is lifted.
    if (Fails("Message_Peek") || fake.queue.empty()) {
        return false;
    }
    message = fake.queue.front();
    fake.queue.pop_front();
    return true;
}

void Message_Translate(const PlatformMessage&) { Fails("Message_Translate"); }

intptr_t Message_Dispatch(const PlatformMessage& message) {
    FakePlatform& fake = State();
    // The call is recorded, but a failure set for this name does not change delivery or the
    // result.
    Fails("Message_Dispatch");
    fake.dispatched.push_back(message);
    // Until Class_Register has stored a procedure, a dispatch returns 0.
    if (fake.procedure == nullptr) {
        return 0;
    }
    return fake.procedure(message.window, message.message, message.w_param, message.l_param);
}

void Message_Post_Quit(int32_t exit_code) {
    Fails("Message_Post_Quit");
    PlatformMessage quit;
    // WM_QUIT_ joins the queue that Message_Peek drains, behind anything already queued. The exit
    // code rides in w_param; for example, -1 becomes the all-ones uintptr_t.
    quit.message = WM_QUIT_;
    quit.w_param = static_cast<uintptr_t>(exit_code);
    State().queue.push_back(quit);
}

intptr_t Window_Default_Proc(WindowHandle, uint32_t, uintptr_t, intptr_t) {
    Fails("Window_Default_Proc");
    return 0;
}

ModuleHandle Module_Get_Handle() {
    Fails("Module_Get_Handle");
    return kModule;
}

bool Class_Register(const PlatformWindowClass& window_class) {
    FakePlatform& fake = State();
    // A second registration fails while one is in place. The procedure kept here is the one
    // Message_Dispatch calls.
    if (Fails("Class_Register") || fake.class_registered) {
        return false;
    }
    fake.class_registered = true;
    fake.procedure = window_class.procedure;
    return true;
}

bool Class_Unregister(const char*, ModuleHandle) {
    FakePlatform& fake = State();
    if (Fails("Class_Unregister") || !fake.class_registered) {
        return false;
    }
    // Only the flag is cleared; the stored procedure stays and still receives dispatched messages.
    fake.class_registered = false;
    return true;
}

bool Display_Change_Mode(int32_t, int32_t, int32_t) {
    if (Fails("Display_Change_Mode")) {
        return false;
    }
    State().display_changed = true;
    return true;
}

void Display_Restore_Mode() {
    Fails("Display_Restore_Mode");
    State().display_changed = false;
}

int32_t Screen_Get_Width() {
    Fails("Screen_Get_Width");
    return State().screen_width;
}

int32_t Screen_Get_Height() {
    Fails("Screen_Get_Height");
    return State().screen_height;
}

int32_t Cursor_Show(bool show) {
    Fails(show ? "Cursor_Show(true)" : "Cursor_Show(false)");
    // The count is 0 after a reset. Hiding once gives -1 and showing again gives 0, matching the
    // rule that the cursor shows while the count is >= 0.
    State().cursor_count += show ? 1 : -1;
    return State().cursor_count;
}

void Window_Adjust_Rect(PlatformRect& rect, uint32_t, uint32_t) {
    // A frame of 3 pixels and a 20-pixel caption, so tests can see the growth.
    Fails("Window_Adjust_Rect");
    // Worked example: the client rectangle {0, 0, 640, 480} becomes {-3, -23, 643, 483}.
    rect.left -= 3;
    rect.right += 3;
    rect.top -= 23;
    rect.bottom += 3;
}

WindowHandle Window_Create(uint32_t ex_style, const char*, const char* title, uint32_t style,
                           int32_t x, int32_t y, int32_t width, int32_t height, ModuleHandle) {
    FakePlatform& fake = State();
    // The arguments are stored before the failure check, so a failed creation still shows what was
    // asked.
    fake.window_title = title != nullptr ? title : "";
    fake.window_style = style;
    fake.window_ex_style = ex_style;
    // Width and height become right and bottom: x 10, y 20, width 640, height 480 gives {10, 20,
    // 650, 500}.
    fake.window_rect = PlatformRect{x, y, x + width, y + height};
    if (Fails("Window_Create")) {
        return nullptr;
    }
    ++fake.live_windows;
    return kWindow;
}

bool Window_Destroy(WindowHandle) {
    if (Fails("Window_Destroy")) {
        return false;
    }
    // Each successful destroy lowers the count whatever handle is passed, so tests compare it with
    // the number of creations.
    --State().live_windows;
    return true;
}

void Window_Show(WindowHandle) { Fails("Window_Show"); }
void Window_Set_Foreground(WindowHandle) { Fails("Window_Set_Foreground"); }
void Window_Set_Focus(WindowHandle) { Fails("Window_Set_Focus"); }

DeviceContextHandle Device_Context_Get(WindowHandle) {
    return Fails("Device_Context_Get") ? nullptr : kDeviceContext;
}

bool Device_Context_Release(WindowHandle, DeviceContextHandle) {
    return !Fails("Device_Context_Release");
}

int32_t Pixel_Format_Choose(DeviceContextHandle, const PlatformPixelFormat& format) {
    // The requested format is kept even when the choice fails. On success the format number is 1.
    State().pixel_format = format;
    return Fails("Pixel_Format_Choose") ? 0 : 1;
}

bool Pixel_Format_Set(DeviceContextHandle, int32_t, const PlatformPixelFormat&) {
    return !Fails("Pixel_Format_Set");
}

RenderContextHandle GL_Context_Create(DeviceContextHandle) {
    if (Fails("GL_Context_Create")) {
        return nullptr;
    }
    ++State().live_contexts;
    return kRenderContext;
}

bool GL_Context_Make_Current(DeviceContextHandle device_context, RenderContextHandle) {
    // A null device context, meaning a release, is recorded under its own name, so releasing can
    // be made to fail apart from making a context current.
    return !Fails(device_context == nullptr ? "GL_Context_Release_Current"
                                            : "GL_Context_Make_Current");
}

bool GL_Context_Delete(RenderContextHandle) {
    if (Fails("GL_Context_Delete")) {
        return false;
    }
    --State().live_contexts;
    return true;
}

bool GL_Swap_Buffers(DeviceContextHandle) { return !Fails("GL_Swap_Buffers"); }

int32_t Message_Box(const char* text, const char* caption, uint32_t type) {
    FakePlatform& fake = State();
    Fails("Message_Box");
    // Null text or caption is stored as an empty string, and the failure name does not affect the
    // answer.
    fake.boxes.push_back({text != nullptr ? text : "", caption != nullptr ? caption : "", type});
    // on_box runs after the box is recorded but before an answer is taken, so it sees the box in
    // boxes and can still push to box_answers.
    if (fake.on_box) {
        fake.on_box(fake.boxes.back());
    }
    if (fake.box_answers.empty()) {
        return IDOK_;
    }
    // Answers are consumed in order. After the last one, every further box answers IDOK_.
    const int32_t answer = fake.box_answers.front();
    fake.box_answers.pop_front();
    return answer;
}

bool Cursor_Get_Screen_Position(PlatformPoint& point) {
    Fails("Cursor_Get_Screen_Position");
    point = State().cursor_screen;
    return true;
}

bool Point_Screen_To_Client(WindowHandle window, PlatformPoint& point) {
    if (Fails("Point_Screen_To_Client") || window == nullptr) {
        return false;
    }
    // Example: with window_origin {100, 50}, the screen point {130, 70} becomes {30, 20}.
    point.x -= State().window_origin.x;
    point.y -= State().window_origin.y;
    return true;
}

bool Cursor_Set_Position(int32_t x, int32_t y) {
    Fails("Cursor_Set_Position");
    State().cursor_moves.push_back({x, y});
    // The next Cursor_Get_Screen_Position returns this position, and cursor_moves keeps the full
    // history.
    State().cursor_screen = {x, y};
    return true;
}

int16_t Key_Get_Async_State(int32_t virtual_key) {
    Fails("Key_Get_Async_State");
    // Keys outside 0..255 read as 0 rather than indexing past async_keys.
    if (virtual_key < 0 || virtual_key > 255) {
        return 0;
    }
    return State().async_keys[virtual_key];
}

uint32_t Joystick_Get_Position(uint32_t, PlatformJoystickInfo& info) {
    FakePlatform& fake = State();
    if (Fails("Joystick_Get_Position")) {
        return 167;  // JOYERR_UNPLUGGED
    }
    // Only on success is info filled. The caller's size and flags are kept, and the rest comes
    // from joystick. A non-zero joystick_result leaves info as the caller passed it.
    if (fake.joystick_result == 0) {
        const uint32_t size = info.size;
        const uint32_t flags = info.flags;
        info = fake.joystick;
        info.size = size;
        info.flags = flags;
    }
    return fake.joystick_result;
}

bool Clock_Has_Performance_Counter() {
    Fails("Clock_Has_Performance_Counter");
    return State().has_performance_counter;
}

uint32_t Clock_Read_Ticks() {
    FakePlatform& fake = State();
    // The clocks skip Fails, so their readings appear in neither calls nor Fake_Count and cannot
    // be made to fail.
    return Next(fake.ticks, fake.last_ticks);
}

uint32_t Clock_Milliseconds() {
    FakePlatform& fake = State();
    return Next(fake.milliseconds, fake.last_milliseconds);
}

int64_t Clock_Calendar_Seconds() {
    FakePlatform& fake = State();
    return Next(fake.calendar_seconds, fake.last_calendar_seconds);
}

bool File_Exists(const char* path) {
    FakePlatform& fake = State();
    Fails("File_Exists");
    // Listed paths exist whether or not they are on disk. Other paths are checked on disk only
    // when use_real_files is set, and then only a regular file counts.
    if (fake.files.count(path) != 0) {
        return true;
    }
    struct stat info {};
    return fake.use_real_files && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool File_Delete(const char* path) {
    FakePlatform& fake = State();
    if (Fails("File_Delete")) {
        return false;
    }
    fake.deleted.emplace_back(path);
    // The listed entry is erased before the disk is tried. The result is true if either the
    // listing or the real removal removed something.
    const bool listed = fake.files.erase(path) != 0;
    return (fake.use_real_files && std::remove(path) == 0) || listed;
}

bool File_Create_New(const char* path) {
    if (Fails("File_Create_New")) {
        return false;
    }
    // O_EXCL fails when anything stands at the path. This function ignores use_real_files and
    // always works on the real disk unless made to fail.
    const int descriptor = open(path, O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

// Real files, held the way the desktop backend of the system holds them.
FileHoldHandle File_Create_Held(const char* path) {
    FakePlatform& fake = State();
    // The failing_under test is a plain character-prefix compare: with failing_under "/tmp/ro",
    // both "/tmp/ro/a" and "/tmp/ro2/a" fail.
    if (Fails("File_Create_Held") ||
        (path != nullptr && !fake.failing_under.empty() &&
         std::string(path).compare(0, fake.failing_under.size(), fake.failing_under) == 0)) {
        return nullptr;
    }
#ifdef _WIN32
    // Windows opens without sharing deletion, so the open handle is the hold.
    const int descriptor =
        path == nullptr ? -1 : _open(path, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY, 0644);
#else
    const int descriptor = Posix_Create_Held(path);
#endif
    // Adding one keeps descriptor 0 from becoming a null handle. File_Held_Delete subtracts it
    // again.
    return descriptor < 0 ? nullptr : reinterpret_cast<FileHoldHandle>(intptr_t{descriptor} + 1);
}

bool File_Held_Delete(FileHoldHandle hold, const char* path) {
    Fails("File_Held_Delete");
    // The deletion is logged even when path is null, stored as an empty string. A failure set for
    // this name changes nothing.
    State().deleted.emplace_back(path != nullptr ? path : "");
    const int descriptor =
        hold == nullptr ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(hold) - 1);
#ifdef _WIN32
    if (descriptor >= 0) {
        _close(descriptor);
    }
    return path != nullptr && std::remove(path) == 0;
#else
    return Posix_Held_Delete(descriptor, path);
#endif
}

bool File_Delete_Unheld(const char* path) {
    if (Fails("File_Delete_Unheld")) {
        return false;
    }
#ifdef _WIN32
    // A file some process still has open cannot be deleted: the removal is the test.
    return path != nullptr && std::remove(path) == 0;
#else
    return Posix_Delete_Unheld(path);
#endif
}

void Image_Startup(uintptr_t& token, const PlatformImageStartupInput&) {
    Fails("Image_Startup");
    // Tokens count starts since the last reset: 1, 2, 3 and so on.
    token = static_cast<uintptr_t>(++State().decoder_starts);
}

void Image_Shutdown(uintptr_t) { Fails("Image_Shutdown"); }

void Image_Decode(const char* path, PlatformImage& image) {
    Fails("Image_Decode");
    // The image is emptied first. With no decoder, or one that leaves the image alone, the result
    // is width 0, height 0 and no pixels, the form platform.h gives an unreadable file.
    image = PlatformImage{};
    if (State().decoder) {
        State().decoder(path, image);
    }
}
