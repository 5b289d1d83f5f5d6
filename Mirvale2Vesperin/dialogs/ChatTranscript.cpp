/*
 * Turns log lines into formatted text at the end of a read-only document. Append puts a coloured
 * header before a change of speaker, then the time, then the message with its web addresses as
 * links, and afterwards cuts the document at the top. Each inserted piece ends with EndLine, so
 * the next one starts on an empty block in the default format. The speaker shown last is
 * remembered from one call to the next, so texts that arrive singly are grouped like a whole log.
 */
#include "Mirvale2Vesperin/dialogs/ChatTranscript.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QTextBlock>

#include "MirvaleCommon/books/LineFile.h"
#include "MirvaleCommon/controls/SkinText.h"

namespace mirvale {
namespace {

constexpr QColor USER_HEADER{208, 208, 208};
constexpr QColor PARTNER_HEADER{200, 255, 255};
constexpr QColor TIME_TEXT{170, 170, 170};

QTextCharFormat Colored(const QColor& color) {
    QTextCharFormat format;
    format.setForeground(color);
    return format;
}

void EndLine(QTextCursor& end) {
    // The formats are given outright, or the new line would inherit the header's background band.
    end.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

}  // namespace

CChatTranscript::CChatTranscript() {
    // With undo on, the lines that DropOldestLines removes would live on in the undo history.
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    connect(this, &QTextBrowser::anchorClicked, this, &QDesktopServices::openUrl);
}

void CChatTranscript::SetNames(Text user, Text partner) {
    m_strUserName = user;
    m_strPartnerName = partner;
}

void CChatTranscript::Append(std::span<const ChatLogLine> lines) {
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // One edit block lets the document be laid out once for a whole log, not after each insertion.
    end.beginEditBlock();
    for (const ChatLogLine& line : lines) {
        if (line.speaker) {
            if (line.speaker != m_lastSpeaker) InsertHeader(end, *line.speaker);
            end.insertText(ToQString('[' + line.time + ']'), Colored(TIME_TEXT));
            EndLine(end);
        }
        if (line.text) InsertMessage(end, *line.text);
    }
    end.endEditBlock();
    DropOldestLines();
    // Later, because a window that is about to be shown does not have its size yet.
    QMetaObject::invokeMethod(
        this, [this] { moveCursor(QTextCursor::End); }, Qt::QueuedConnection);
}

void CChatTranscript::DropOldestLines() {
    QTextDocument& text = *document();
    const int excess = text.characterCount() - MAX_SHOWN_CHARACTERS;
    if (excess <= 0) return;
    // With an excess of 10 and lines that begin at 0, 8 and 20, position 10 lies in the second
    // line, so the cut moves on to 20 and both lines go whole. The last line has no successor and
    // stays.
    QTextBlock first = text.findBlock(excess);
    if (first.position() != excess && first.next().isValid()) first = first.next();
    // What is left of the removal takes the format of the first line removed, so it gets that of its own again.
    const QTextBlockFormat format = first.blockFormat();
    QTextCursor top(&text);
    top.setPosition(first.position(), QTextCursor::KeepAnchor);
    top.removeSelectedText();
    top.setBlockFormat(format);
}

void CChatTranscript::Clear() {
    clear();
    // The header went with the text, so the next line needs one even from the same speaker.
    m_lastSpeaker.reset();
}

void CChatTranscript::InsertHeader(QTextCursor& end, Speaker speaker) {
    // The cursor already stands on an empty line, so this leaves a blank line above the header,
    // except at the top of an empty document.
    if (!end.atStart()) EndLine(end);
    const bool mine = speaker == Speaker::User;
    QTextBlockFormat band;
    band.setBackground(mine ? USER_HEADER : PARTNER_HEADER);
    end.setBlockFormat(band);
    end.insertText(ToQString((mine ? m_strUserName : m_strPartnerName) + "の発言:"), Colored(Qt::black));
    EndLine(end);
    m_lastSpeaker = speaker;
}

void CChatTranscript::InsertMessage(QTextCursor& end, Text text) const {
    // Japanese runs on without a blank, so an address ends with its last ASCII character that is no punctuation.
    static const QRegularExpression WEB_ADDRESS(R"(https?://[!#-;=?-~]*[\w/=#~%&+-])",
                                                QRegularExpression::CaseInsensitiveOption);
    const QString message = ToQString(ReplaceLineBreaks(text, "\n"));
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : WEB_ADDRESS.globalMatch(message)) {
        end.insertText(message.sliced(done, match.capturedStart() - done), Colored(m_textColor));
        // An anchor gets no look of its own, so colour and underline are set here.
        QTextCharFormat link = Colored(palette().color(QPalette::Link));
        link.setFontUnderline(true);
        link.setAnchor(true);
        link.setAnchorHref(match.captured());
        end.insertText(match.captured(), link);
        done = match.capturedEnd();
    }
    end.insertText(message.sliced(done), Colored(m_textColor));
    EndLine(end);
}

}  // namespace mirvale
