// The user's settings: one getter and, where something writes it, one setter per key. Nothing is cached or validated,
// a missing value reads as its default, and a setter tells whether the value was saved. Any thread may call these.
#pragma once

#include <string>

#include "platform/Files.h"

namespace mirvale {

struct CaptureSize {
    int width = 0;
    int height = 0;
    bool operator==(const CaptureSize&) const = default;
};

// Holds the books, lists, history, chat logs and marker files. Its users create it.
Path GetDataFolderPath();

// Stored protected. A value that cannot be unprotected is taken for a password that an older version left in clear.
std::string GetUserPw();
bool SetUserPw(Text password);

CaptureSize GetCapSize();
bool SetCapSize(CaptureSize size);
std::string GetCapDevice(int index = 0);
bool SetCapDevice(Text name, int index = 0);

// Account and gateway

int GetGatewayEnable();  // 1 selects the user's own gateway list, anything else the service's.
bool SetGatewayEnable(int value);
std::string GetUserId();
bool SetUserId(Text value);
std::string GetClientName();
bool SetClientName(Text value);

// Recording

std::string GetPublicName();  // The folder for finished recordings; empty means the documents folder.
bool SetPublicName(Text value);
int GetRecordPermit();  // 1 lets call partners record this user without asking.
bool SetRecordPermit(int value);
int GetRecordImageSend();
bool SetRecordImageSend(int value);
int GetRecordImageRecv();
bool SetRecordImageRecv(int value);
int GetRecordAudioSend();
bool SetRecordAudioSend(int value);
int GetRecordAudioRecv();
bool SetRecordAudioRecv(int value);

// Sound and pictures

int GetImageProc();  // 0 hides received pictures.
bool SetImageProc(int value);
int GetAudioProc();  // 0 neither sends nor plays sound.
bool SetAudioProc(int value);
int GetDspMode();  // The in-call window's layout: 0 base, 1 the 640 one, 2 the 480 one.
bool SetDspMode(int value);
int GetCapVisible();  // 1 shows and sends the own camera's pictures.
bool SetCapVisible(int value);
std::string GetRecDevice();
bool SetRecDevice(Text value);
std::string GetPlayDevice();
bool SetPlayDevice(Text value);
std::string GetOutsideDevice();  // Where the ring and the alarm sound.
bool SetOutsideDevice(Text value);

// The program

int GetHistoryMax();
int GetBackButton();
bool SetBackButton(int value);
int GetGuidance();
bool SetGuidance(int value);
int GetBootCount();
bool SetBootCount(int value);
int GetAppVersion();  // The version that ran last.
bool SetAppVersion(int value);

// Chat

int GetChatInputTabCharNum();
int GetChatInputEnterMode();
bool SetChatInputEnterMode(int value);
int GetChatDlgSplitPos();  // In thousandths of the window's height.
bool SetChatDlgSplitPos(int value);
int GetChatDlgHeight();
bool SetChatDlgHeight(int value);
int GetChatDlgWidth();
bool SetChatDlgWidth(int value);
std::string GetChatFontFaceName();
bool SetChatFontFaceName(Text value);
int GetChatFontHeight();
bool SetChatFontHeight(int value);
int GetChatFontWeight();
bool SetChatFontWeight(int value);
int GetChatFontItalic();
bool SetChatFontItalic(int value);
int GetChatFontUnderline();
bool SetChatFontUnderline(int value);
int GetChatFontStrikeOut();
bool SetChatFontStrikeOut(int value);
int GetChatFontCharSet();
bool SetChatFontCharSet(int value);
int GetChatFontTextColor();  // As 0x00BBGGRR.
bool SetChatFontTextColor(int value);

}  // namespace mirvale
