/*
 * Reads a program's controls over the AT-SPI accessibility bus and returns them as one flat list.
 * ReadControls finds the program by its process id, picks the window that fits by size and, if
 * need be, by title, and walks down from it level by level. CProgram sends a whole batch of
 * questions before it reads the first answer, so that the time taken grows with the depth of the
 * window rather than with the number of its controls. A control that goes away meanwhile gives
 * empty values, not an exception.
 */
#include "tests/e2e/harness/Controls.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>

#include <algorithm>

#include "tests/e2e/harness/SessionBus.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

const QString INTERFACE = "org.a11y.atspi.";
const QString ROOT = "/org/a11y/atspi/accessible/root";

// Positions of bits in the first word of a control's state, not masks: 8 stands for 1 << 8.
enum StateBit { STATE_CHECKED = 4, STATE_ENABLED = 8, STATE_SHOWING = 25 };

// The answer is waited for only when it is read, so that many questions travel at once.
class CQuestion {
public:
    explicit CQuestion(const QDBusPendingCall& call) : m_call(call) {}

    // Invalid when the control has gone, or has no answer to such a question.
    QVariant Answer() const {
        // The event loop has to run: the program may itself be waiting for one of the bus's services.
        if (!m_call.isFinished()) {
            const QDBusPendingCallWatcher wakesTheLoop(m_call);
            // No answer in time is treated like an error reply: the caller gets an invalid value.
            if (!Eventually([this] { return m_call.isFinished(); })) return {};
        }
        return m_call.isError() ? QVariant() : m_call.reply().arguments().value(0);
    }

    // An invalid answer turns into a default value, such as an empty string, 0, false or a null
    // rectangle, so callers read it without a check of their own.
    template <class Value>
    Value As() const {
        return qdbus_cast<Value>(Answer());
    }

    // Properties.Get packs the value into a variant of its own, which has to be unwrapped first.
    std::string AsProperty() const { return As<QDBusVariant>().variant().toString().toStdString(); }

private:
    QDBusPendingCall m_call;
};

class CProgram {
public:
    CProgram(const CSessionBus& bus, int pid) : m_connection(bus.Connection()), m_name(bus.AccessibleName(pid)) {}

    bool IsKnown() const { return !m_name.isEmpty(); }

    CQuestion Ask(const QString& path, const QString& interface, const char* method,
                  const QVariantList& arguments = {}) const {
        QDBusMessage call = QDBusMessage::createMethodCall(m_name, path, interface, method);
        call.setArguments(arguments);
        return CQuestion(m_connection.asyncCall(call));
    }

    // Works in rounds: the child lists of all parents, then the states of all children, then the
    // details of those that show. Buttons are taken as having no children, which saves a question
    // for each.
    std::vector<Control> VisibleChildren(const std::vector<Control>& parents) const {
        std::vector<CQuestion> lists;
        for (const Control& parent : parents) {
            if (parent.role != "push button")
                lists.push_back(Ask(parent.path, INTERFACE + "Accessible", "GetChildren"));
        }

        std::vector<std::pair<QString, CQuestion>> states;
        for (const CQuestion& list : lists) {
            for (const QString& path : Paths(list.Answer())) {
                states.emplace_back(path, Ask(path, INTERFACE + "Accessible", "GetState"));
            }
        }

        std::vector<Control> children;
        for (const auto& [path, state] : states) {
            // A first word of 0x02000100 has bits 25 and 8 set: showing and enabled, but not
            // checked. Without an answer the word is 0, so a control that has gone is left out as
            // not showing.
            const auto has = [bits = state.As<QList<uint>>().value(0)](StateBit bit) { return (bits >> bit & 1) != 0; };
            // What lies below a hidden control is left out too, since the next level is asked for
            // only from the controls returned here.
            if (!has(STATE_SHOWING)) continue;
            children.push_back({.enabled = has(STATE_ENABLED), .checked = has(STATE_CHECKED), .path = path});
        }
        Describe(children);
        return children;
    }

private:
    static QStringList Paths(const QVariant& references) {
        QStringList paths;
        if (!references.isValid()) return paths;
        const auto list = references.value<QDBusArgument>();
        // The loop's step closes the structure that its body has opened; the two must stay paired,
        // or the reading of the array gets out of step.
        for (list.beginArray(); !list.atEnd(); list.endStructure()) {
            QString program;
            QDBusObjectPath path;
            list.beginStructure();
            list >> program >> path;
            paths << path.path();
        }
        list.endArray();
        return paths;
    }

    CQuestion AskProperty(const QString& path, const char* name) const {
        return Ask(path, "org.freedesktop.DBus.Properties", "Get", {INTERFACE + "Accessible", name});
    }

    void Describe(std::vector<Control>& controls) const {
        constexpr uint ON_SCREEN = 0;
        struct Questions {
            CQuestion role, name, description, place;
        };
        std::vector<Questions> asked;
        asked.reserve(controls.size());
        for (const Control& control : controls) {
            asked.push_back({Ask(control.path, INTERFACE + "Accessible", "GetRoleName"),
                             AskProperty(control.path, "Name"), AskProperty(control.path, "Description"),
                             Ask(control.path, INTERFACE + "Component", "GetExtents", {ON_SCREEN})});
        }
        // Holds pointers into `controls`, so that vector must not grow or shrink before the last
        // loop has used them.
        std::vector<std::pair<Control*, CQuestion>> texts;
        for (auto questions = asked.begin(); Control & control : controls) {
            control.role = questions->role.As<QString>().toStdString();
            control.name = questions->name.AsProperty();
            control.description = questions->description.AsProperty();
            // The step to the next set of questions belongs to the last read and comes before the
            // `continue`, so controls and questions stay in step whatever the role is.
            control.place = questions++->place.As<QRect>();
            // A page that can only be read, such as a chat's, counts as a label.
            if (control.role != "text" && control.role != "label") continue;
            // An end of -1 means up to the end of the text.
            texts.emplace_back(&control, Ask(control.path, INTERFACE + "Text", "GetText", {0, -1}));
        }
        for (const auto& [control, text] : texts) control->text = text.As<QString>().toStdString();
    }

    // A reference, so a CProgram must not outlive the bus it was made from.
    const QDBusConnection& m_connection;
    QString m_name;
};

}  // namespace

// An empty `part` is found in any text and so fits every control.
bool Control::Says(Text part) const {
    return std::ranges::any_of(std::array<Text, 3>{name, description, text},
                               [part](Text whole) { return whole.find(part) != Text::npos; });
}

std::vector<Control> ReadControls(const CSessionBus& bus, const ScreenWindow& window) {
    const CProgram program(bus, window.pid);
    if (!program.IsKnown()) return {};

    // A window may have a spoken name other than its title.
    std::vector<Control> windows = program.VisibleChildren({{.path = ROOT}});
    // Size comes first because the name cannot be relied on; the title decides only between
    // several windows of the same size.
    std::erase_if(windows, [&](const Control& other) { return other.place.size() != window.place.size(); });
    if (windows.size() > 1) std::erase_if(windows, [&](const Control& other) { return other.name != window.title; });
    if (windows.empty()) return {};

    std::vector<Control> controls;
    // Each round's children are the parents of the next, and a level with no visible children ends
    // the walk. The window itself is the first level and so the first entry.
    for (std::vector level{windows.front()}; !level.empty(); level = program.VisibleChildren(level)) {
        controls.insert(controls.end(), level.begin(), level.end());
    }
    // The program may not have heard yet where the window manager has put the window.
    const QPoint offset = window.place.topLeft() - windows.front().place.topLeft();
    // If the window is at (100, 80) while its program still reports (0, 0), a button at (10, 20)
    // is moved to (110, 100), where a click will meet it.
    for (Control& control : controls) control.place.translate(offset);
    return controls;
}

// Also false when the program is unknown, the control has gone or no answer comes in time.
bool WriteText(const CSessionBus& bus, const ScreenWindow& window, const Control& field, Text text) {
    return CProgram(bus, window.pid)
        .Ask(field.path, INTERFACE + "EditableText", "SetTextContents", {QString::fromUtf8(text)})
        .As<bool>();
}

}  // namespace mirvale::test
