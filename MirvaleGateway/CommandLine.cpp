/*
 * Turns the program's arguments into one CommandLine, or throws with a line for the user, which
 * Run in Main.cpp prints before it exits with 2. One pass goes over the words: a table says which
 * options exist and how a value is stored, and a word that is no option is an operand of add-user
 * or an error. What must be present is checked only after the pass, so that options and operands
 * may be mixed.
 */
#include "MirvaleGateway/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace mirvale {

// The defaults told here are written by hand, while those in force come from CommandLine and its
// SiteOffer, so a change there needs one here too.
const Text USAGE = R"(Usage: MirvaleGateway --accounts FILE [OPTION]...
       MirvaleGateway add-user --accounts FILE ADDRESS NAME

Logs Mirvale phones in and connects their calls, until SIGTERM or SIGINT.

  --accounts FILE    the site's users; changes take effect without a restart
  --state FOLDER     where it keeps what it learns across a restart: the
                     addresses from which each user logged in, and passwords
                     stored anew in a stronger way (default: nowhere)
  --listen ADDRESS   the IPv4 address to listen on (default: all). Phones find
                     the gateway by a LAN search only when it listens on all
  --port PORT        the TCP control port (default: 9000). UDP port 9200 and
                     TCP port 9300 are used too, and are fixed
  --options LETTERS  what users may do (default: R, which allows recording)
  --relay HOST       where phones ask for their public address when they call
                     a user of another domain (default: this gateway)
  --help             show this text

add-user reads the password from standard input. It creates FILE when that is
missing, and gives a user who is already there the new name and password. To
remove a user, delete that user's line.
)";

namespace {

std::uint16_t ParsePort(Text text) {
    std::uint16_t port = 0;
    const char* const end = text.data() + text.size();
    // Overflow leaves port at 0, so 70000 fails the second test although all its digits were read;
    // 80x fails the first, since reading stops at the x.
    if (std::from_chars(text.data(), end, port).ptr != end || port == 0) {
        throw std::invalid_argument("--port takes a number from 1 to 65535");
    }
    return port;
}

std::string ParseLetters(Text text) {
    constexpr Text OPTION_LETTERS = "MWCEHT3ASRO";
    if (text.find_first_not_of(OPTION_LETTERS) != Text::npos) {
        throw std::invalid_argument("--options takes letters out of " + std::string(OPTION_LETTERS));
    }
    return std::string(text);
}

struct Option {
    Text name;
    // True for options that add-user does not take: after it they are refused as unexpected.
    bool servingOnly;
    void (*apply)(CommandLine& line, Text value);
};

constexpr Option OPTIONS[] = {
    {"--accounts", false, [](CommandLine& line, Text value) { line.accounts = value; }},
    {"--state", true, [](CommandLine& line, Text value) { line.state = value; }},
    {"--listen", true, [](CommandLine& line, Text value) { line.listen.host = value; }},
    {"--port", true, [](CommandLine& line, Text value) { line.listen.port = ParsePort(value); }},
    {"--options", true, [](CommandLine& line, Text value) { line.offer.options = ParseLetters(value); }},
    {"--relay", true, [](CommandLine& line, Text value) { line.offer.relayHost = value; }},
};

}  // namespace

CommandLine ParseCommandLine(std::span<const Text> arguments) {
    // Looked for before all else, so that help is shown even when the rest of the line is wrong.
    if (std::ranges::count(arguments, "--help") != 0) return {.action = CommandLine::Action::Help};

    const bool addUser = !arguments.empty() && arguments.front() == "add-user";
    CommandLine line{.action = addUser ? CommandLine::Action::AddUser : CommandLine::Action::Serve};
    std::vector<std::string> operands;
    for (std::size_t index = addUser ? 1 : 0; index < arguments.size(); ++index) {
        const std::string word(arguments[index]);
        const Option* const option = std::ranges::find(OPTIONS, word, &Option::name);
        if (option != std::end(OPTIONS) && !(addUser && option->servingOnly)) {
            // The value is the next word, whatever it looks like, and this step keeps the loop
            // from reading it again as an option. An option given twice keeps its last value.
            if (++index == arguments.size()) throw std::invalid_argument(word + " needs a value");
            option->apply(line, arguments[index]);
        } else if (addUser && !word.starts_with("--")) {
            operands.push_back(word);
        } else {
            throw std::invalid_argument("unexpected argument " + word);
        }
    }

    // An empty value counts as missing too.
    if (line.accounts.empty()) throw std::invalid_argument("--accounts FILE is missing");
    if (addUser) {
        if (operands.size() != 2) throw std::invalid_argument("add-user takes an address and a name");
        line.userAddress = operands[0];
        line.userName = operands[1];
    }
    return line;
}

}  // namespace mirvale
