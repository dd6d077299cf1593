// A run that works on between its prompts, in every front end: which button
// started it, what a press does meanwhile, and Stop. While a run goes on the
// window draws itself and takes its keys (Dialogue::StopAsked); once it has
// worked for a moment outside its prompts, the button that started it reads
// "Stop (Esc)", and it or Escape stops the run. Another run button does
// nothing then, and closing the window waits for the run to stop.
#pragma once

#include "translation.h"

#include <string_view>
#include <utility>

namespace tarvelo {

inline constexpr std::string_view stopCaption = N_("Stop (Esc)");

class RunControl {
public:
    // What a press of a run button does: `button` is its id in the window.
    enum class Press { run, stop, nothing };
    Press Pressed(int button) const
    {
        if (!running_)
            return Press::run;
        return button == button_ ? Press::stop : Press::nothing;
    }

    void Began(int button)
    {
        running_ = true;
        button_ = button;
        stop_ = false;
        closeAsked_ = false;
        working_ = false;
    }
    // True once in a run, as it first works on between its prompts: its
    // button reads Stop from then on. A run that only asks, prints and ends
    // at once never shows it.
    bool StartsWorking() { return running_ && !std::exchange(working_, true); }
    bool Working() const { return working_; }
    // Whether the window was asked to close meanwhile: it closes now.
    bool Ended()
    {
        running_ = false;
        return closeAsked_;
    }
    bool Running() const { return running_; }
    int Button() const { return button_; }

    // Stop, Escape, or a close of the window while the run works.
    void AskToStop() { stop_ = running_; }
    void AskToClose()
    {
        AskToStop();
        closeAsked_ = running_;
    }
    bool StopAsked() const { return stop_; }

private:
    bool running_ = false;
    int button_ = 0;
    bool stop_ = false;
    bool closeAsked_ = false;
    bool working_ = false;
};

} // namespace tarvelo
