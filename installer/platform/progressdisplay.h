#pragma once

// The installer's window: a title, a one-line information text, a
// determinate progress bar (minimum 0, in bytes) and the Cancel and Quit
// buttons. Every change is passed to a listener on the thread that made it,
// in order; in a terminal the window is drawn as a line with a bar, the
// bytes done and the percentage, redrawn at most about ten times a second.
// Ctrl-C, SIGTERM and SIGHUP stand for the Cancel button: the signal
// handler only sets a flag that the main thread polls.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace installer
{

class ProgressDisplay
{
public:
    enum class Control
    {
        Title,
        InfoText,
        Value,
        MaxValue,
        Increment,
        CancelEnabled,
        QuitEnabled,
        Front
    };
    struct Event
    {
        Control control;
        std::string text;      // Title, InfoText
        double number = 0;     // Value, MaxValue, Increment: the amount given
        bool enabled = false;  // CancelEnabled, QuitEnabled
    };
    using Listener = std::function<void(const Event&)>;

    class Button
    {
    public:
        void setEnabled(bool enabled);
        bool isEnabled() const;

    private:
        friend class ProgressDisplay;
        Button(ProgressDisplay& window, Control control) : window(window), control(control) {}
        ProgressDisplay& window;
        Control control;
    };

    class TextField
    {
    public:
        void setStringValue(const std::string& text);
        std::string stringValue() const;

    private:
        friend class ProgressDisplay;
        explicit TextField(ProgressDisplay& window) : window(window) {}
        ProgressDisplay& window;
    };

    class ProgressIndicator
    {
    public:
        void setDoubleValue(double value);
        void setMaxValue(double maximum);
        void incrementBy(double delta);
        double doubleValue() const;
        double maxValue() const;

    private:
        friend class ProgressDisplay;
        explicit ProgressIndicator(ProgressDisplay& window) : window(window) {}
        ProgressDisplay& window;
    };

    // listener: told of every change. terminalFd: where the window is drawn,
    // or -1 for none. As laid out: Cancel and Quit enabled, value 0,
    // maximum 100, empty texts, not shown.
    explicit ProgressDisplay(Listener listener = {}, int terminalFd = -1);
    ~ProgressDisplay();

    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void setTitle(const std::string& title);
    std::string title() const;
    // Shows the window.
    void orderFront();
    bool isVisible() const;

    Button& cancelButton() { return cancelControl; }
    Button& quitButton() { return quitControl; }
    TextField& infoTextField() { return infoField; }
    ProgressIndicator& progressBar() { return progressIndicator; }

    // Ends the drawn line in a terminal; further changes are not drawn.
    void close();

    // Cancel by signal for the whole process: SIGINT (Ctrl-C), SIGTERM and
    // SIGHUP. catchInterrupt installs a handler for each that sets the flag
    // (system calls it interrupts are not restarted, so a prompt waiting for
    // input ends), except for a signal the process ignores, which stays
    // ignored (nohup); releaseInterrupt puts the previous handlers back.
    static void catchInterrupt();
    static bool interruptRequested();
    static void releaseInterrupt();

private:
    struct State
    {
        std::string title;
        std::string infoText;
        double value = 0;
        double maximum = 100;
        bool cancelEnabled = true;
        bool quitEnabled = true;
        bool visible = false;
        // The bar is drawn only once its maximum is set: before the content
        // is sized, a total would be wrong.
        bool maximumSet = false;
    };

    // Applies event to the state under the lock, draws, then tells the
    // listener outside the lock.
    void change(const Event& event);
    void drawLocked(bool force);
    State snapshot() const;

    Listener listener;
    int terminalFd;
    Button cancelControl{*this, Control::CancelEnabled};
    Button quitControl{*this, Control::QuitEnabled};
    TextField infoField{*this};
    ProgressIndicator progressIndicator{*this};

    mutable std::mutex mutex;
    State state;
    bool lineOpen = false;
    bool closed = false;
    std::chrono::steady_clock::time_point lastDraw{};
};

}  // namespace installer
