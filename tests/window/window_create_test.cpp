/*
 * Tests CKestruneWindow::GL_Create_Window and GL_Cleanup against the fake platform, which records
 * every call by name, counts live windows and contexts, and stores each message box shown. The
 * tests check the asked geometry and formats, the order of the showing steps, and that each
 * failing step releases what was made before its error box appears. They also cover the fullscreen
 * fallback dialog and check that cleanup reports each failed release and carries on. Each test
 * starts from a reset fake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/support/log.h"
#include "engine/window/window.h"
#include "platform/fake/fake_platform.h"

namespace {

// Box types the tests expect: warnings for creation errors, information for release failures.
constexpr uint32_t kWarningOk = MB_OK_ | MB_ICONEXCLAMATION_;
constexpr uint32_t kInfoOk = MB_OK_ | MB_ICONINFORMATION_;

class WindowCreate : public ::testing::Test {
protected:
    void SetUp() override { Fake_Reset(); }

    // The flags after the size and bit depth are fullscreen and resizable, then two that, per the
    // tests below, centre the window and leave the cursor shown.
    static bool Create(CKestruneWindow& window, bool fullscreen = false, bool resizable = false) {
        return window.GL_Create_Window("Zerbavin", 640, 480, 16, fullscreen, resizable, true, true);
    }

    // Position of the first call with this name, or -1.
    static std::ptrdiff_t Index_Of(const std::string& name) {
        const auto& calls = Fake().calls;
        const auto found = std::find(calls.begin(), calls.end(), name);
        return found == calls.end() ? -1 : std::distance(calls.begin(), found);
    }
};

}  // namespace

TEST_F(WindowCreate, CentredWindowWithTheAskedFormat) {
    CKestruneWindow window(10.0f, 125.0f, nullptr);
    // Construction alone makes this the current window, before any creation.
    EXPECT_EQ(g_current_window, &window);
    ASSERT_TRUE(Create(window));

    // Centred from the requested client size; the outer size comes from the frame adjustment.
    EXPECT_EQ(Fake().window_rect.left, 192);
    EXPECT_EQ(Fake().window_rect.top, 129);
    EXPECT_EQ(Fake().window_rect.right - Fake().window_rect.left, 646);
    EXPECT_EQ(Fake().window_rect.bottom - Fake().window_rect.top, 506);
    EXPECT_EQ(Fake().window_title, "Zerbavin");
    EXPECT_EQ(Fake().window_style, 0x06CA0000u);
    EXPECT_EQ(Fake().window_ex_style, 0x00040100u);
    EXPECT_EQ(Fake().pixel_format.flags, 0x25u);
    EXPECT_EQ(Fake().pixel_format.colour_bits, 16);
    EXPECT_EQ(Fake().pixel_format.depth_bits, 16);
    EXPECT_EQ(Fake().pixel_format.stencil_bits, 0);
    EXPECT_EQ(Fake().cursor_count, 1);
    EXPECT_FALSE(window.fullscreen);
    EXPECT_TRUE(Fake().boxes.empty());

    // The context must be current before the window is shown, then the window is brought to the
    // front, then focused.
    const std::ptrdiff_t made_current = Index_Of("GL_Context_Make_Current");
    EXPECT_LT(made_current, Index_Of("Window_Show"));
    EXPECT_LT(Index_Of("Window_Show"), Index_Of("Window_Set_Foreground"));
    EXPECT_LT(Index_Of("Window_Set_Foreground"), Index_Of("Window_Set_Focus"));
}

TEST_F(WindowCreate, ResizableAndOddSizesFollowTheFormula) {
    Fake().screen_width = 801;
    Fake().screen_height = 601;
    CKestruneWindow window(10.0f, 125.0f, nullptr);
    // A 32-bit request with resizing and centring on, but the last flag false.
    ASSERT_TRUE(window.GL_Create_Window("t", 101, 51, 32, false, true, true, false));
    // 801/2 - 101/2 = 400 - 50; 601/2 - 81/2 = 300 - 40.
    EXPECT_EQ(Fake().window_rect.left, 350);
    EXPECT_EQ(Fake().window_rect.top, 260);
    EXPECT_EQ(Fake().window_style, 0x06CF0000u);
    // With the last flag false the cursor is hidden, leaving the fake's show count at -1.
    EXPECT_EQ(Fake().cursor_count, -1);

    Fake_Reset();
    CKestruneWindow uncentred(10.0f, 125.0f, nullptr);
    // With centring off the window sits at the origin.
    ASSERT_TRUE(uncentred.GL_Create_Window("t", 640, 480, 16, false, false, false, true));
    EXPECT_EQ(Fake().window_rect.left, 0);
    EXPECT_EQ(Fake().window_rect.top, 0);
}

TEST_F(WindowCreate, EachFailingStepShowsItsBoxAfterReleasing) {
    struct Case {
        const char* failing;
        const char* text;
        int windows_left;
    };
    const Case cases[] = {
        {"Window_Create", "Could not create window", 0},
        {"Device_Context_Get", "Could not create device context", 0},
        {"Pixel_Format_Choose", "Could not find suitable pixel format", 0},
        {"Pixel_Format_Set", "Could not set pixel format", 0},
        {"GL_Context_Create", "Could not create rendering context", 0},
        {"GL_Context_Make_Current", "Could not activate rendering context", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Fake_Reset();
        Fake().failing.insert(c.failing);
        int windows_at_box = -1;
        int contexts_at_box = -1;
        bool class_at_box = true;
        // The hook captures the fake's live counts at the moment the box is shown, proving the
        // release happened before the error was displayed.
        Fake().on_box = [&](const FakeMessageBox&) {
            windows_at_box = Fake().live_windows;
            contexts_at_box = Fake().live_contexts;
            class_at_box = Fake().class_registered;
        };
        CKestruneWindow window(10.0f, 125.0f, nullptr);
        EXPECT_FALSE(Create(window));
        // Exactly one box per failure, captioned Error, with its own text.
        ASSERT_EQ(Fake().boxes.size(), 1u);
        EXPECT_EQ(Fake().boxes[0].text, c.text);
        EXPECT_EQ(Fake().boxes[0].caption, "Error");
        EXPECT_EQ(Fake().boxes[0].type, kWarningOk);
        EXPECT_EQ(windows_at_box, 0);
        EXPECT_EQ(contexts_at_box, 0);
        EXPECT_FALSE(class_at_box);
        // On every failure all handles end null and the window is never shown.
        EXPECT_EQ(window.window_handle, nullptr);
        EXPECT_EQ(window.device_context, nullptr);
        EXPECT_EQ(window.render_context, nullptr);
        EXPECT_EQ(window.instance, nullptr);
        EXPECT_EQ(Fake_Count("Window_Show"), 0);
    }
}

TEST_F(WindowCreate, ClassRegistrationFailureReleasesNothing) {
    // Registration comes first: its failure shows its box without creating a window, showing the
    // cursor or unregistering anything.
    Fake().failing.insert("Class_Register");
    CKestruneWindow window(10.0f, 125.0f, nullptr);
    EXPECT_FALSE(Create(window));
    ASSERT_EQ(Fake().boxes.size(), 1u);
    EXPECT_EQ(Fake().boxes[0].text, "Could not register class");
    EXPECT_EQ(Fake().boxes[0].caption, "Error");
    EXPECT_EQ(Fake().boxes[0].type, kWarningOk);
    EXPECT_EQ(Fake_Count("Window_Create"), 0);
    EXPECT_EQ(Fake_Count("Cursor_Show(true)"), 0);
    EXPECT_EQ(Fake_Count("Class_Unregister"), 0);
}

TEST_F(WindowCreate, FullscreenModeAndItsFallback) {
    {
        CKestruneWindow window(10.0f, 125.0f, nullptr);
        ASSERT_TRUE(Create(window, true));
        EXPECT_TRUE(Fake().display_changed);
        // Fullscreen uses a popup style, and the extended style is exactly the application-window
        // flag.
        EXPECT_EQ(Fake().window_style, WS_POPUP_ | 0x06000000u);
        EXPECT_EQ(Fake().window_ex_style, WS_EX_APPWINDOW_);
    }
    EXPECT_FALSE(Fake().display_changed);  // the destructor restored the mode

    const std::string question =
        "The requested fullscreen mode is not supported by\nyour video card. Try to use windowed "
        "mode instead?";
    Fake_Reset();
    // When the mode change fails the user is asked whether to go windowed; Yes carries on with the
    // ordinary windowed style.
    Fake().failing.insert("Display_Change_Mode");
    Fake().box_answers = {IDYES_};
    {
        CKestruneWindow window(10.0f, 125.0f, nullptr);
        ASSERT_TRUE(Create(window, true));
        ASSERT_EQ(Fake().boxes.size(), 1u);
        EXPECT_EQ(Fake().boxes[0].text, question);
        EXPECT_EQ(Fake().boxes[0].type, MB_YESNO_ | MB_ICONEXCLAMATION_);
        EXPECT_FALSE(window.fullscreen);
        EXPECT_EQ(Fake().window_style, 0x06CA0000u);
    }

    Fake_Reset();
    Fake().failing.insert("Display_Change_Mode");
    // No gives a second box with the stop icon, and creation fails before any window is made; the
    // class stays registered until GL_Cleanup.
    Fake().box_answers = {IDNO_};
    CKestruneWindow window(10.0f, 125.0f, nullptr);
    EXPECT_FALSE(Create(window, true));
    ASSERT_EQ(Fake().boxes.size(), 2u);
    EXPECT_EQ(Fake().boxes[1].text, "The program will now close");
    EXPECT_EQ(Fake().boxes[1].caption, "Error");
    EXPECT_EQ(Fake().boxes[1].type, MB_OK_ | MB_ICONHAND_);
    EXPECT_TRUE(Fake().class_registered);  // left to the clean-up
    EXPECT_EQ(Fake_Count("Window_Create"), 0);
    window.GL_Cleanup();
    EXPECT_FALSE(Fake().class_registered);
}

TEST_F(WindowCreate, CleanupTwiceReleasesOnce) {
    CKestruneWindow window(10.0f, 125.0f, nullptr);
    ASSERT_TRUE(Create(window));
    window.GL_Cleanup();
    // The first cleanup releases every window and context the fake counted.
    EXPECT_EQ(Fake().live_windows, 0);
    EXPECT_EQ(Fake().live_contexts, 0);
    const auto calls_after_first = Fake().calls.size();
    window.GL_Cleanup();
    // Keeps only the calls recorded after the first cleanup.
    const std::vector<std::string> second(Fake().calls.begin() + static_cast<std::ptrdiff_t>(calls_after_first),
                                          Fake().calls.end());
    // A second cleanup finds nothing to release: its only call shows the cursor again, and it
    // shows no box.
    EXPECT_EQ(second, std::vector<std::string>{"Cursor_Show(true)"});
    EXPECT_TRUE(Fake().boxes.empty());
}

TEST_F(WindowCreate, ReleaseFailuresAreReportedAndTheRestGoesOn) {
    CKestruneWindow window(10.0f, 125.0f, nullptr);
    ASSERT_TRUE(Create(window));
    // Every release step fails; cleanup must report each one in this order and still null its
    // handles.
    Fake().failing = {"GL_Context_Release_Current", "GL_Context_Delete", "Device_Context_Release",
                      "Window_Destroy", "Class_Unregister"};
    window.GL_Cleanup();
    std::vector<std::pair<std::string, std::string>> shown;
    for (const FakeMessageBox& box : Fake().boxes) {
        shown.emplace_back(box.text, box.caption);
        EXPECT_EQ(box.type, kInfoOk);
    }
    // The first two failures are captioned Shutdown Warning and the later three Error; all use the
    // information type.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Could not release device/rendering context", "Shutdown Warning"},
        {"Could not release rendering context", "Shutdown Warning"},
        {"Could not release device context", "Error"},
        {"Could not release window", "Error"},
        {"Could not unregister class", "Error"},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(window.render_context, nullptr);
    EXPECT_EQ(window.window_handle, nullptr);
    EXPECT_EQ(window.instance, nullptr);
}

TEST_F(WindowCreate, LogLinesAndCleanupLineBeforeTheFailureBox) {
    const std::string path = ::testing::TempDir() + "zerbavin_window_log.rtf";
    {
        // A log path makes the constructor open the global log file; leaving the scope runs
        // cleanup and closes it.
        CKestruneWindow window(10.0f, 125.0f, path.c_str());
        ASSERT_NE(g_log_file, nullptr);
        ASSERT_TRUE(Create(window));
    }
    std::ifstream first(path);
    const std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("CKestruneWindow::GL_Create_Window() :: window=[640x480]"), std::string::npos);
    EXPECT_NE(text.find("CKestruneWindow::GL_Cleanup()"), std::string::npos);
    EXPECT_EQ(g_log_file, nullptr);

    Fake_Reset();
    Fake().failing.insert("Pixel_Format_Choose");
    std::string log_at_box;
    {
        CKestruneWindow window(10.0f, 125.0f, path.c_str());
        // The log is read while the failure box is up, so the cleanup line must already be in the
        // file by then.
        Fake().on_box = [&](const FakeMessageBox&) {
            std::ifstream now(path);
            log_at_box.assign(std::istreambuf_iterator<char>(now), std::istreambuf_iterator<char>());
        };
        EXPECT_FALSE(Create(window));
    }
    EXPECT_NE(log_at_box.find("CKestruneWindow::GL_Cleanup()"), std::string::npos);
    std::remove(path.c_str());
}
