// Message boxes and clocks in the browser.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/web/web_state.h"

namespace {

// A modal in-page dialog with the caption, the text and the buttons asked for;
// resolves to the id of the button pressed. Escape answers like the safe button.
EM_ASYNC_JS(int, Web_Dialog_Show, (const char* text, const char* caption, int yes_no, int error), {
    var box = document.createElement("dialog");
    box.className = "message-box" + (error ? " error" : "");
    var title = document.createElement("h2");
    title.textContent = UTF8ToString(caption);
    var body = document.createElement("p");
    body.textContent = UTF8ToString(text);
    body.style.whiteSpace = "pre-line";
    var row = document.createElement("form");
    row.method = "dialog";
    var buttons = yes_no ? [["Yes", 6], ["No", 7]] : [["OK", 1]];
    buttons.forEach(function(pair) {
        var button = document.createElement("button");
        button.textContent = pair[0];
        button.value = String(pair[1]);
        row.appendChild(button);
    });
    box.appendChild(title);
    box.appendChild(body);
    box.appendChild(row);
    document.body.appendChild(box);
    var answer = await new Promise(function(resolve) {
        box.addEventListener("close", function() { resolve(Number(box.returnValue) || (yes_no ? 7 : 1)); });
        box.showModal();
        row.querySelector("button").focus();
    });
    box.remove();
    return answer;
});

// Milliseconds until the calendar's next whole second.
EM_JS(double, Web_Ms_To_Next_Second, (), { return 1000 - Date.now() % 1000; });

// How close to the next second a caller waiting for it spins without a break, so
// that it sees the change at once.
constexpr double kSpinMs = 15.0;
constexpr double kLongestNapMs = 40.0;

}  // namespace

int32_t Message_Box(const char* text, const char* caption, uint32_t type) {
    // The text also goes to the console, where it is kept after the box closes.
    std::fprintf(stderr, "zerbavin: %s: %s\n", caption != nullptr ? caption : "",
                 text != nullptr ? text : "");
    const bool yes_no = (type & 0x0F) == MB_YESNO_;
    const bool error = (type & 0xF0) == MB_ICONHAND_;
    return Web_Dialog_Show(text != nullptr ? text : "", caption != nullptr ? caption : "",
                           yes_no ? 1 : 0, error ? 1 : 0);
}

bool Clock_Has_Performance_Counter() { return true; }

uint32_t Clock_Read_Ticks() {
    // performance.now() in microseconds; the timer measures its rate against the calendar.
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now() * 1000.0));
}

uint32_t Clock_Milliseconds() {
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

int64_t Clock_Calendar_Seconds() {
    // A caller asking again at once is spinning until the second changes (the timer's
    // calibration does, for up to two seconds): a page that spins that long freezes,
    // so until the last stretch before the change the browser gets its turns.
    WebState& state = Web();
    if (state.last_calendar_ms >= 0.0 && emscripten_get_now() - state.last_calendar_ms < 1.0) {
        const double left = Web_Ms_To_Next_Second();
        if (left > kSpinMs) {
            Web_Nap(std::fmin(left - kSpinMs, kLongestNapMs));
        }
    }
    state.last_calendar_ms = emscripten_get_now();
    return static_cast<int64_t>(std::time(nullptr));
}
