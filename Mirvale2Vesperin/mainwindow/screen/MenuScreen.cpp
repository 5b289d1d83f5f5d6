#include "Mirvale2Vesperin/mainwindow/screen/MenuScreen.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "Mirvale2Vesperin/mainwindow/screen/MenuLayout.h"
#include "Mirvale2Vesperin/resources/Artwork.h"
#include "MirvaleCommon/controls/CustomStatic.h"
#include "MirvaleCommon/controls/SkinText.h"
#include "shared/Paths.h"

namespace mirvale {

using namespace menu_layout;

namespace {

using Book = BookPage::Book;
using Look = PageButton::Look;

// In tenths of a point.
constexpr int STATUS_TYPE = 130;
constexpr int TITLE_TYPE = 160;
constexpr int PAGING_TYPE = 130;
constexpr int NAME_TYPE = 110;

struct NameStyle {
    QRect area;
    QColor pushed;
    QColor disabled;
    QPoint icon;
};

constexpr NameStyle MAIN_NAME{Edges(7, 30, 106, 68), {255, 36, 0}, {158, 209, 211}, {10, 10}};
constexpr NameStyle SUB_NAME{Edges(6, 12, 104, 44), {255, 59, 0}, {230, 199, 148}, {0, 0}};

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

// Dark grey on the grey plate of an entry whose user is offline, in place of orange on white.
void SetNameColors(CCustomButton& button, const NameStyle& style, bool away) {
    constexpr QColor NAME{235, 97, 0};
    constexpr QColor AWAY_NAME{52, 66, 70};
    button.SetTextColor(away ? AWAY_NAME : NAME, style.pushed, Qt::white, style.disabled, {255, 237, 217});
}

void SetNameStyle(CCustomButton& button, const NameStyle& style) {
    // Thin orange strokes on white are hard to read.
    button.setFont(Bold(button.font()));
    button.SetTextFont(NAME_TYPE, FACE_GOTHIC);
    SetNameColors(button, style, false);
    button.SetTextArea(style.area);
    button.SetTextPos(Qt::AlignCenter);
    button.SetIconPos(style.icon.x(), style.icon.y());
}

// A skin file in the current folder comes first, then one in the program folder.
CCustomBitmap LoadSkin(const Path& fileName, PictureId builtIn) {
    CCustomBitmap skin;
    skin.LoadBitmapFromFile(FileExists(fileName) ? fileName : GetModuleFolder() / fileName, builtIn);
    return skin;
}

const ButtonArt& EntryArt(Look look) {
    switch (look) {
    case Look::Folder: return BUTTON_FOLDER;
    case Look::LowerFolder: return BUTTON_LOWER_FOLDER;
    default: return BUTTON_USER;
    }
}

// The grey plate of an entry or a group member whose user is offline.
const ButtonArt& AwayArt(const ButtonArt& art) {
    if (&art == &BUTTON_USER) return BUTTON_USER_AWAY;
    if (&art == &BUTTON_MEMBER) return BUTTON_MEMBER_AWAY;
    return art;
}

void ShowPresence(CCustomButton& button, PageButton::Presence presence) {
    if (presence == PageButton::Presence::None) {
        button.SetIcon({});
        button.setAccessibleDescription({});
        return;
    }
    const bool present = presence == PageButton::Presence::Present;
    button.SetIcon(LoadIcon(present ? IDI_PRESENT : IDI_ABSENT));
    button.setAccessibleDescription(present ? "オンライン" : "オフライン");
}

bool MovesFocus(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || (key >= Qt::Key_Left && key <= Qt::Key_Down);
}

}  // namespace

CMenuScreen::CMenuScreen(CPhoneCommands& commands)
    : CSkinnedDialog(nullptr, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_commands(commands),
      m_staticSubBase(new CCustomStatic(this)),
      m_staticGroupText(new CCustomStatic(this)) {
    setWindowTitle("Mirvale");
    setFixedSize(CLIENT_SIZE);
    CentreOnScreen();

    CreateFixedButtons();
    CreatePageControls();
    LoadSkins();
    LayoutControls();
    DrawPage({});
    m_buttons.at(IDC_MENU_BACK)->hide();
}

void CMenuScreen::PreparePictures() {
    std::vector<int> ids{IDB_MENU_GROUP_TEXT, BUTTON_USER.pictures.mask, BUTTON_USER.pictures.normal};
    for (const FixedButton& fixed : FIXED_BUTTONS) {
        if (!fixed.art) continue;
        const ButtonPictures& pictures = fixed.art->pictures;
        ids.insert(ids.end(), {pictures.mask, pictures.normal, pictures.disabled});
    }
    ids.push_back(IDB_MENU_BASE);
    PaintAhead(ids);
}

void CMenuScreen::CreateFixedButtons() {
    for (const FixedButton& fixed : FIXED_BUTTONS) {
        CCustomButton* button = AddButton(fixed.id, [this, id = fixed.id] { m_commands.OnCommand(id); });
        if (fixed.art) {
            SetButtonArt(*button, *fixed.art);
        } else {
            button->SetCaption(fixed.caption);
            button->setAccessibleName(ToQString(fixed.spokenName));
            button->setFont(Bold(PointFont(PAGING_TYPE, FACE_GOTHIC)));
        }
        m_buttons[fixed.id] = button;
    }
    AddButton(IDC_PLUGIN, [] {})->hide();
}

void CMenuScreen::CreatePageControls() {
    QWidget* previous = m_buttons.at(IDC_MENU_NEXT);
    const auto follow = [&previous](QWidget* next) { setTabOrder(std::exchange(previous, next), next); };

    for (int k = 0; k < BookPage::MAIN_BUTTONS; ++k) {
        m_btnMain[k] = AddButton(IDC_MAIN[k], [this, k] { m_commands.OnMainButton(k, ChosenBy::Click); });
        SetNameStyle(*m_btnMain[k], MAIN_NAME);
        follow(m_btnMain[k]);
    }
    for (int k = 0; k < BookPage::SUB_BUTTONS; ++k) {
        m_btnSub[k] = AddButton(IDC_SUB_FIRST + k, [this, k] { m_commands.OnSubButton(k, ChosenBy::Click); });
        SetNameStyle(*m_btnSub[k], SUB_NAME);
        follow(m_btnSub[k]);
    }
    m_staticGroupText->setFont(Bold(font()));
    m_staticGroupText->SetTextFont(TITLE_TYPE, FACE_GOTHIC);
    m_staticGroupText->SetTextColor(Qt::white);
}

void CMenuScreen::LoadSkins() {
    SetSkin(LoadSkin("menu_base.bmp", IDB_MENU_BASE));
    m_staticSubBase->SetBitmap(LoadSkin("menu_sub_base.bmp", IDB_MENU_SUB_BASE));
    m_staticGroupText->SetBitmap(LoadSkin("menu_group_text.bmp", IDB_MENU_GROUP_TEXT));
}

void CMenuScreen::LayoutControls() {
    for (const FixedButton& fixed : FIXED_BUTTONS) Place(*m_buttons.at(fixed.id), fixed.place);
    for (int k = 0; k < BookPage::MAIN_BUTTONS; ++k)
        Place(*m_btnMain[k], m_page.book == Book::Common ? CommonEntryPlace(k) : OwnEntryPlace(k));
    for (int k = 0; k < BookPage::SUB_BUTTONS; ++k) Place(*m_btnSub[k], SubButtonPlace(k));
    m_staticGroupText->setGeometry(GROUP_TEXT);
    m_staticSubBase->setGeometry(SUB_BASE);
}

void CMenuScreen::SetCaption(Text caption) {
    setWindowTitle(ToQString(caption));
}

void CMenuScreen::SetStatusText(Text text) {
    m_strStatusText = ToQString(text);
    setAccessibleDescription(m_strStatusText);
    update(STATUS_TEXT);
}

void CMenuScreen::EnableButton(MenuButton button, bool enable) {
    SetControlEnabled(*m_buttons.at(button), enable);
}

void CMenuScreen::ShowBackButton(bool show) {
    SetControlShown(*m_buttons.at(IDC_MENU_BACK), show);
}

void CMenuScreen::ShowPage(const BookPage& page) {
    if (page == m_page) return;
    const BookPage before = std::exchange(m_page, page);
    if (page.book != before.book) LayoutControls();
    DrawPage(before);
}

void CMenuScreen::DrawPage(const BookPage& before) {
    const bool own = m_page.book == Book::Own;
    const bool trayOpen = m_page.book == Book::Common && m_page.subBaseShown;

    m_staticGroupText->SetWindowText(m_page.title);
    m_staticGroupText->setVisible(own);
    m_staticGroupText->update();
    m_staticSubBase->setVisible(trayOpen);
    for (const auto& [id, enabled] : {std::pair{IDC_MENU_PREV, m_page.canGoBack},
                                      {IDC_MENU_TOP, m_page.canGoToTop},
                                      {IDC_MENU_NEXT, m_page.canGoOn}}) {
        SetControlShown(*m_buttons.at(id), own);
        EnableButton(id, enabled);
    }

    const PageButton none;
    for (int k = 0; k < BookPage::MAIN_BUTTONS; ++k) {
        const bool covered = m_page.book == Book::None || (trayOpen && k >= COMMON_ENTRIES_AROUND_TRAY);
        DrawPageButton(*m_btnMain[k], EntryArt(m_page.main[k].look), covered ? none : m_page.main[k], before.main[k]);
    }
    for (int k = 0; k < BookPage::SUB_BUTTONS; ++k)
        DrawPageButton(*m_btnSub[k], BUTTON_MEMBER, trayOpen ? m_page.sub[k] : none, before.sub[k]);
}

void CMenuScreen::DrawPageButton(CCustomButton& button, const ButtonArt& art, const PageButton& now,
                                 const PageButton& before) {
    // The focus looks like a choice, so it must not pass to the entry that takes this one's place.
    if (focusWidget() == &button && (now.caption != before.caption || now.look != before.look)) setFocus();

    const bool away = now.presence == PageButton::Presence::Absent;
    const ButtonArt& plate = away ? AwayArt(art) : art;
    button.LoadBitmaps(plate.pictures.normal, plate.pictures.pressed, plate.pictures.focused, plate.pictures.disabled);
    button.LoadMaskBitmaps(plate.pictures.mask);
    const bool main = std::ranges::find(m_btnMain, &button) != m_btnMain.end();
    SetNameColors(button, main ? MAIN_NAME : SUB_NAME, away);
    button.SetCaption(now.caption);
    button.SetEmphasis(now.emphasised);
    ShowPresence(button, now.presence);
    SetControlEnabled(button, now.enabled);
    SetControlShown(button, now.look != Look::Hidden);
    button.update();
}

void CMenuScreen::OnRemoteKey(int key) {
    if (key == REMOTE_KEY_TALK && !Press(*m_buttons.at(IDC_MENU_TALK))) Press(*m_buttons.at(IDC_MENU_HOLD));
    if (key == REMOTE_KEY_END) Press(*m_buttons.at(IDC_MENU_END));
}

void CMenuScreen::PaintOverSkin(QPainter& painter) {
    painter.setFont(PointFont(STATUS_TYPE, FACE_GOTHIC));
    painter.setPen(Qt::white);
    DrawFittedText(painter, STATUS_TEXT, Qt::AlignCenter, m_strStatusText);
}

// Moving onto an entry with the keyboard chooses it, a folder too. The focus that comes with a mouse press does not,
// because the click follows: a folder opened by the focus would have the click choose the entry that takes its place.
void CMenuScreen::keyReleaseEvent(QKeyEvent* event) {
    if (!MovesFocus(event->key())) return;
    for (int k = 0; k < BookPage::SUB_BUTTONS; ++k)
        if (m_btnSub[k] == focusWidget()) return m_commands.OnSubButton(k, ChosenBy::Focus);
    for (int k = 0; k < BookPage::MAIN_BUTTONS; ++k)
        if (m_btnMain[k] == focusWidget()) return m_commands.OnMainButton(k, ChosenBy::Focus);
}

}  // namespace mirvale
