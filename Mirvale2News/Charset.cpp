#include "Mirvale2News/Charset.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/Text.h"

namespace mirvale {
namespace {

// How far into a page browsers look for its declaration.
constexpr qsizetype DECLARATION_REACH = 1024;

QByteArray DeclaredCharset(const QByteArray& text) {
    const QRegularExpression declaration(R"(charset\s*=\s*["']?([\w-]+))", QRegularExpression::CaseInsensitiveOption);
    return declaration.match(QString::fromLatin1(text)).captured(1).toLatin1().toLower();
}

// Pages that say Shift_JIS use the code page's further characters, as browsers let them.
bool MeansCp932(const QByteArray& charset) {
    return QByteArrayList{"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "ms932", "cp932"}.contains(
        charset);
}

}  // namespace

QString DecodeWebText(const QByteArray& bytes, const QByteArray& contentType) {
    if (const auto marked = QStringConverter::encodingForData(bytes)) return QStringDecoder(*marked)(bytes);

    const QByteArray charset = DeclaredCharset(contentType + ';' + bytes.left(DECLARATION_REACH));
    if (!MeansCp932(charset)) {
        if (!charset.isEmpty()) {
            if (QStringDecoder declared(charset.constData()); declared.isValid()) return declared(bytes);
        }
        if (bytes.isValidUtf8()) return QString::fromUtf8(bytes);
    }
    return QString::fromStdString(FromCp932({bytes.begin(), bytes.end()}));
}

}  // namespace mirvale
