#include "call/dial.h"

#include "call/interactive_call.h"
#include "call/screen_prompter.h"
#include "platform/image/png_image.h"
#include "session/session.h"

namespace vellox::call {

std::unique_ptr<Line> dial(std::string_view url, const net::CallOptions& options,
                           net::CallPrompter& prompter) {
    return net::openLine(net::parseAddress(url), options, prompter);
}

CallOutcome runScriptedCall(Session& s, std::string_view url, const net::CallOptions& options,
                            net::CallPrompter& prompter, const CallScript& script) {
    std::unique_ptr<Line> line;
    try {
        line = dial(url, options, prompter);
    } catch (const LineError& error) {
        CallOutcome outcome{1, error.what()};
        showCallMessage(s, outcome.message);
        if (script.output) writeIndexedPng(*script.output, s.gfx);
        return outcome;
    }
    return runScriptedCall(s, std::move(line), script);
}

CallOutcome runDesktopCall(Host& host, const dos::FileSystem& files, std::string_view url,
                           const ViewerSettings& settings, const CallRecords& records) {
    return runInteractiveCall(host, files, url, settings, records, [url](Session& s) {
        net::CallOptions options;
        // While the call is made the window goes on, and closing it gives up.
        options.connect.keepWaiting = [&s] {
            pumpHost(s);
            return !s.host.quitRequested();
        };
        ScreenPrompter prompter(s);
        return dial(url, options, prompter);
    });
}

}  // namespace vellox::call
