/*
 * Drives the settings dialog through its widgets, by keyboard or by object name, and then compares
 * the stored settings and the gateway list file with what was entered. A test stores its starting
 * values, opens the dialog through the fixture, acts on it and calls Saves(), which presses OK and
 * tells whether the dialog was accepted. Dialogs opened from the settings block the press that
 * opens them, so what is to be done in them is registered beforehand. Message boxes are collected,
 * and Boxes() hands over those that came since it was last asked.
 */
#include <QFileDialog>

#include "Mirvale2Vesperin/dialogs/DialogSetting.h"
#include "MirvaleCommon/controls/PicturePane.h"
#include "MirvaleCommon/devices/AudioDevice.h"
#include "MirvaleCommon/devices/ImageDevice.h"
#include "MirvaleSocket/directory/NameService.h"
#include "platform/Folders.h"
#include "shared/Address.h"
#include "shared/Settings.h"
#include "tests/Mirvale2Vesperin/dialogs/DialogTest.h"
#include "tests/support/TestSoundServer.h"

namespace mirvale::test {
namespace {

const std::string TARO = ComposeAddress("taro", "home");
const std::string BAD_GATEWAY = "設定エラー: ゲートウェイ設定を正しく入力してください。";

class SettingsDialog : public DialogTest {
protected:
    SettingsDialog() { qputenv("MIRVALE_VIRTUAL_CAMERA", "videotestsrc"); }

    // emplace destroys the dialog of an earlier call first, so a reference from that call must not
    // be used after the next Open().
    CDialogSetting& Open(bool recordingAllowed = false) {
        dialog.emplace(nullptr, phone, audio, camera, recordingAllowed);
        Activate(*dialog);
        return *dialog;
    }

    // The user ID is stored because the address is checked before the gateway; without it OK would
    // stop at the address message and not reach the gateway list.
    CDialogSetting& OpenWithGateway(Text list) {
        SetUserId(TARO);
        SetGatewayEnable(1);
        PutFile(CNameService::GetGatewayListPath(), list);
        return Open();
    }

    void InGatewayDialog(std::function<void(QWidget&)> act) {
        // Registered before the press, which does not return until the gateway dialog has closed;
        // act must therefore close it with OK or Cancel.
        InNextDialog(std::move(act));
        Press(*dialog, "gateway");
    }

    bool Saves() {
        Press(*dialog, "ok");
        return dialog->isHidden() && dialog->result() == QDialog::Accepted;
    }

    static std::string GatewayList() { return FileContent(CNameService::GetGatewayListPath()); }

    CTestSoundServer sound;
    CAudioDevice audio;
    CImageDevice camera;
    // Declared last, so it is destroyed first, while the phone, audio and camera objects it was
    // given still exist.
    std::optional<CDialogSetting> dialog;
};

TEST_F(SettingsDialog, NewUserSetsEverythingUpWithTheKeyboard) {
    sound.AddLoudspeaker("Speaker");
    sound.AddMicrophone("Microphone");
    QWidget& window = Open();
    EXPECT_EQ(TextOf(window, "version"), "バージョン 2.1.0");
    const auto key = [&](char letter) { QTest::keyClick(window.windowHandle(), letter, Qt::AltModifier); };
    // Each text goes to whatever holds the focus and Tab moves on, so the list must follow the tab
    // order: name, addressUser, addressSub, password. The blanks around taro are trimmed, as the
    // comparison with TARO shows.
    for (const char* text : {"山田 太郎", " taro ", "home", "secret"}) {
        Write(*window.focusWidget(), text);
        Type(window, Qt::Key_Tab);
    }
    Find(window, "sizeSmall").setFocus();
    Type(window, Qt::Key_Left);
    for (const char combo : {'o', 'm', 'c'}) {
        key(combo);
        Type(window, Qt::Key_End);
    }
    auto& preview = dynamic_cast<CPicturePane&>(Find(window, "preview"));
    EXPECT_TRUE(Eventually([&] { return preview.HasPicture(); }));

    key('u');
    InNextDialog([&](QWidget& gateway) {
        // The leading zero is dropped and not read as octal: 010 is saved as 10, not 8. The
        // full-width port digits below are saved as plain 9100.
        QTest::keyClicks(gateway.focusWidget(), "127.0.0.010");
        Write(Find(gateway, "gatewayPort"), "９１００");
        QTest::keyClick(&gateway, Qt::Key_Return);
    });
    key('g');
    ASSERT_TRUE(Saves());
    dialog.reset();

    EXPECT_THAT((Texts{GetClientName(), GetUserId(), GetUserPw()}), ElementsAre("山田 太郎", TARO, "secret"));
    EXPECT_THAT((Texts{GetPlayDevice(), GetRecDevice(), GetCapDevice(), GetOutsideDevice()}),
                ElementsAre(audio.PlayGetDeviceList().back(), "Microphone", "Virtual Camera", ""));
    EXPECT_EQ(GetDspMode(), DSP_MODE_480);
    EXPECT_EQ(GetGatewayEnable(), 1);
    EXPECT_EQ(GatewayList(), "127.0.0.10,9100\r\n");
    EXPECT_FALSE(camera.IsCapOpen());
}

TEST_F(SettingsDialog, TabVisitsTheControlsInReadingOrder) {
    // The gateway is switched on and recording allowed so that their controls are there to be
    // visited. Of the size buttons just the checked one is a tab stop, so DSP_MODE_480 puts
    // sizeMedium in the list.
    SetGatewayEnable(1);
    SetDspMode(DSP_MODE_480);
    EXPECT_THAT(TabStops(Open(true)),
                ElementsAre("name", "addressUser", "addressSub", "password", "gatewayEnable", "gateway", "playDevice",
                            "recDevice", "capDevice", "outsideDevice", "capVisible", "sizeMedium", "audioProc",
                            "imageProc", "recordImageRecv", "recordImageSend", "recordAudioRecv", "recordAudioSend",
                            "recordPermit", "recordFolder", "browse", "ok", "cancel"));
}

TEST_F(SettingsDialog, RefusedInputWritesNothing) {
    SetGatewayEnable(1);
    SetAudioProc(0);
    SetImageProc(0);
    QWidget& window = Open();
    Fill(window, "addressUser", "taro");
    Fill(window, "addressSub", " ");
    // Both processing switches are off and addressSub is blank, yet one box comes: the switches
    // are checked first. After audioProc is turned on, the next OK gets as far as the address
    // check.
    EXPECT_FALSE(Saves());
    Press(window, "audioProc");
    EXPECT_EQ(TextOf(window, "audioProc"), "ON");
    EXPECT_FALSE(Saves());
    // The gateway button checks the address too, which gives the second badAddress box in place of
    // a dialog. With addressSub filled in, the last OK then fails on the gateway, for which
    // nothing is stored.
    Press(window, "gateway");
    Fill(window, "addressSub", "home");
    EXPECT_FALSE(Saves());

    const std::string badAddress = "設定エラー: ユーザID、ドメイン名を正しく入力してください。";
    EXPECT_THAT(Boxes(), ElementsAre("設定エラー: 音声処理と画像処理は、一方または両方をONにする必要があります。",
                                     badAddress, badAddress, BAD_GATEWAY));
    EXPECT_EQ(GetUserId(), "no user id");
    EXPECT_EQ(GetAudioProc(), 0);
}

TEST_F(SettingsDialog, UntouchedValuesSurviveButAMissingDeviceDoesNot) {
    SetDspMode(DSP_MODE_640);
    SetRecordPermit(1);
    SetRecordImageSend(1);
    // This camera is not in the list, so the save empties the device name and the size falls back
    // to 320x240. The other values stay as they were, even recordPermit, whose control is hidden
    // here.
    SetCapDevice("Unplugged");
    SetCapSize({640, 480});
    QWidget& window = OpenWithGateway("gw.example,9100\r\n10.0.0.2,9100\r\n");
    EXPECT_TRUE(Find<QAbstractButton>(window, "sizeLarge").isChecked());
    EXPECT_FALSE(Find(window, "recordPermit").isVisible());
    ASSERT_TRUE(Saves());

    // Each(1) covers the picture mode too and so relies on DSP_MODE_640 being 1.
    EXPECT_THAT((std::vector{GetDspMode(), GetRecordPermit(), GetRecordImageSend()}), testing::Each(1));
    EXPECT_EQ(GetCapDevice(), "");
    EXPECT_EQ(GetCapSize(), (CaptureSize{320, 240}));
    EXPECT_EQ(GetPublicName(), DocumentsFolder());
    EXPECT_EQ(GatewayList(), "gw.example,9100\r\n10.0.0.2,9100\r\n");
}

TEST_F(SettingsDialog, StoredGatewayWithoutAddressOrPortIsRefused) {
    // In turn: no host, no port, a port of 0 and a port above 65535. Boxes() must hold just the
    // one message of each pass.
    for (const Text entry : {",9100", "10.0.0.1", "10.0.0.1,0", "10.0.0.1,70000"}) {
        OpenWithGateway(entry);
        EXPECT_FALSE(Saves()) << entry;
        EXPECT_THAT(Boxes(), ElementsAre(BAD_GATEWAY));
    }
}

// What the check passes is what is saved, and what is saved is what was confirmed, in the same opening.
TEST_F(SettingsDialog, SavesOnlyTheGatewayConfirmedInThisOpeningAndChecksThatOne) {
    const auto confirm = [&](QWidget& gateway) {
        Fill(gateway, "gatewayHost", "10.0.0.1");
        Fill(gateway, "gatewayPort", "9100");
        Press(gateway, "ok");
    };
    OpenWithGateway("");
    InGatewayDialog(confirm);
    dialog->reject();
    Open();
    EXPECT_FALSE(Saves()) << "confirmed in settings that were cancelled";
    InGatewayDialog([&](QWidget& gateway) {
        Press(gateway, "gatewaySearch");
        dialog->SetGatewaySearchResult(GatewayFields{"10.1.2.3", 9100});
        Press(gateway, "cancel");
    });
    EXPECT_FALSE(Saves()) << "found, then cancelled";
    EXPECT_THAT(Boxes(), ElementsAre(BAD_GATEWAY, BAD_GATEWAY));
    EXPECT_EQ(GatewayList(), "");

    InGatewayDialog(confirm);
    ASSERT_TRUE(Saves());
    EXPECT_EQ(GatewayList(), "10.0.0.1,9100\r\n");

    // As a login answer may leave it: the next save of the settings keeps every line.
    PutFile(CNameService::GetGatewayListPath(), "gw2.example,9200\r\n10.0.0.2,9100\r\n");
    Open();
    ASSERT_TRUE(Saves());
    EXPECT_EQ(GatewayList(), "gw2.example,9200\r\n10.0.0.2,9100\r\n");
}

// 0 is what a search gives for a gateway whose answer names no port; a login could not connect to it.
TEST_F(SettingsDialog, GatewayWithoutAUsablePortIsNotTaken) {
    OpenWithGateway("");
    InGatewayDialog([&](QWidget& gateway) {
        Press(gateway, "gatewaySearch");
        dialog->SetGatewaySearchResult(GatewayFields{"10.1.2.3", 0});
        EXPECT_EQ(TextOf(gateway, "gatewayPort"), "0");
        Press(gateway, "ok");
        EXPECT_THAT(Boxes(), ElementsAre("設定エラー: ポートの設定は数字を入力してください。"));
        // The refused OK left the gateway dialog open; it has to be cancelled, or the press that
        // opened it would not return.
        Press(gateway, "cancel");
    });
    EXPECT_FALSE(Saves());
    EXPECT_THAT(Boxes(), ElementsAre(BAD_GATEWAY));
    EXPECT_EQ(GatewayList(), "");
}

TEST_F(SettingsDialog, GatewayDialogChecksPortAndAddress) {
    OpenWithGateway("gw.example,9100\r\n");
    InGatewayDialog([&](QWidget& gateway) {
        for (const char* port : {"91a0", "-1", "65536", "0"}) {
            Fill(gateway, "gatewayPort", port);
            Press(gateway, "ok");
            EXPECT_THAT(Boxes(), ElementsAre("設定エラー: ポートの設定は数字を入力してください。")) << port;
        }
        // An empty port passes this dialog, so the boxes below come from the host: three parts, a
        // part above 255 and an empty part. The missing port is caught later, by OK of the
        // settings.
        Fill(gateway, "gatewayPort", "");
        for (const char* host : {"10.0.1", "10.0.0.256", "10..0.1"}) {
            Fill(gateway, "gatewayHost", host);
            Press(gateway, "ok");
            EXPECT_THAT(Boxes(), ElementsAre(BAD_GATEWAY)) << host;
        }
        Fill(gateway, "gatewayHost", "１０。０。０。１");
        Press(gateway, "ok");
    });
    EXPECT_FALSE(Saves()) << "there is no port";

    InGatewayDialog([&](QWidget& gateway) {
        // The port alone is filled in, because the host confirmed before is still in the dialog.
        // 65535 is the highest port taken, and the 1 that is cancelled afterwards does not replace
        // it.
        Fill(gateway, "gatewayPort", "65535");
        Press(gateway, "ok");
    });
    InGatewayDialog([&](QWidget& gateway) {
        Fill(gateway, "gatewayPort", "1");
        Press(gateway, "cancel");
    });
    ASSERT_TRUE(Saves());
    EXPECT_EQ(GatewayList(), "10.0.0.1,65535\r\n");
}

TEST_F(SettingsDialog, GatewaySearchLocksTheDialogUntilItEnds) {
    OpenWithGateway("");
    InGatewayDialog([&](QWidget& gateway) {
        const auto unlocked = [&] {
            return Enabled(gateway, {"gatewayHost", "gatewayPort", "gatewaySearch", "ok", "cancel"}).size();
        };
        phone.succeeds = false;
        Press(gateway, "gatewaySearch");
        EXPECT_THAT(Boxes(), ElementsAre("設定エラー: 接続先ゲートウェイ設定の取得に失敗しました。"));
        EXPECT_THAT(phone.Take(), ElementsAre("find gateway " + TARO));
        EXPECT_EQ(unlocked(), 5);

        phone.succeeds = true;
        for (const auto& found : {std::optional<GatewayFields>(), std::optional(GatewayFields{"10.1.2.3", 9100})}) {
            Press(gateway, "gatewaySearch");
            EXPECT_EQ(unlocked(), 0);
            dialog->SetGatewaySearchResult(found);
            EXPECT_EQ(unlocked(), 5);
        }
        dialog->SetGatewaySearchResult(GatewayFields{"10.6.6.6", 666});
        Press(gateway, "ok");
    });
    ASSERT_TRUE(Saves());
    EXPECT_EQ(GatewayList(), "10.1.2.3,9100\r\n");
}

TEST_F(SettingsDialog, RecordingTakesOnePictureAndAWritableFolder) {
    SetRecordImageRecv(1);
    SetRecordImageSend(0);
    SetUserId(TARO);
    SetGatewayEnable(0);
    QWidget& window = Open(true);
    Press(window, "recordImageSend");

    const CTempFolder good;
    const CTempFolder taken;
    // With a file of this name already there the folder is refused, and the file must keep its
    // content. The folder accepted before stays chosen and must be empty afterwards.
    PutFile(taken.Get() / "Mirvale2CheckFile.tmp", "not ours");
    for (const Path& folder : {good.Get(), taken.Get()}) {
        InNextDialog([&](QWidget& browser) {
            // fileNameEdit is the name of the input field in Qt's own file dialog. accept() is
            // protected in QFileDialog but public in QDialog, hence the cast below.
            Fill(browser, "fileNameEdit", folder.c_str());
            dynamic_cast<QDialog&>(browser).accept();
        });
        Press(window, "browse");
    }
    EXPECT_THAT(Boxes(), ElementsAre("警告: このフォルダは使用できません。"));
    ASSERT_TRUE(Saves());

    EXPECT_EQ(GetPublicName(), good.Get());
    EXPECT_TRUE(std::filesystem::is_empty(good.Get()));
    EXPECT_EQ(FileContent(taken.Get() / "Mirvale2CheckFile.tmp"), "not ours");
    EXPECT_THAT((std::vector{GetRecordImageRecv(), GetRecordImageSend()}), ElementsAre(0, 1));
}

TEST_F(SettingsDialog, CameraThatDoesNotOpenIsReported) {
    qputenv("MIRVALE_VIRTUAL_CAMERA", "nosuchsource");
    Choose(Open(), "capDevice", "Virtual Camera");
    EXPECT_THAT(Boxes(), ElementsAre("設定エラー: 接続されているUSBカメラには対応していません。"));
}

}  // namespace
}  // namespace mirvale::test
