// Where everything stands in the in-call window in each of its three sizes, in pixels of its client area.
#pragma once

#include "Mirvale2Vesperin/dialogs/SkinnedDialog.h"
#include "Mirvale2Vesperin/resources/PictureTable.h"

namespace mirvale {

// One entry describes one window size: its pictures and the place of each part. The table below is
// picked from by position, so its entries must keep their order, and a new part needs its place in
// all three of them.
struct TalkLayout {
    const char* skinFile;
    PictureId skin;
    PictureId ownFrame;
    // The top left corner of the frame picture. In all three entries ownPane starts 12 pixels to
    // the right of it and 11 below, so the two have to be moved together.
    QPoint ownFramePlace;
    // A placeholder need not match its slot in size: the first entry names the same one for its
    // slot of 320 by 240 and for its quarters of 160 by 120.
    SlotSize singlePlaceholder, quarterPlaceholder;
    QRect singleSlot;
    // Both keep their size in all three entries, 160 by 120 and 126 by 30; only their places
    // differ.
    QRect ownPane, volume;
    QRect header, status;
    // The mark starts 40 pixels to the right of the record button and 7 below its top in each
    // entry, and so overlaps it. It has to follow when that button moves.
    QRect partnerRecording, recordMark;
    // The first three keep their distance from the left edge in all sizes. The other four shift as
    // a group, by 320 pixels in the second entry and by 154 in the third.
    QRect phoneBook, transfer, fourPictures, record, hold, chat, end;

    // Four pictures share the place of the single one, with a line of one pixel between them.
    constexpr QRect QuarterSlot(int slot) const {
        // All three single slots have an even width and height, so halving loses no pixel.
        const QSize size(singleSlot.width() / 2, singleSlot.height() / 2);
        // Slots 0 and 1 form the upper row, 2 and 3 the lower. In the first entry slot 3 starts at
        // (24 + 161, 71 + 121) = (185, 192). With the line between them the four cover 321 by 241.
        return {singleSlot.topLeft() + QPoint(slot % 2 * (size.width() + 1), slot / 2 * (size.height() + 1)), size};
    }
};

// In the order of DspMode.
inline constexpr TalkLayout TALK_LAYOUTS[] = {
    {
        .skinFile = "talk_base.bmp",
        .skin = IDB_TALK_BASE,
        .ownFrame = IDB_OWN_CAMERA_FRAME,
        .ownFramePlace = {382, 63},
        .singlePlaceholder = SlotSize::Base320,
        .quarterPlaceholder = SlotSize::Base320,
        .singleSlot = Edges(24, 71, 344, 311),
        .ownPane = Edges(394, 74, 554, 194),
        .volume = Edges(112, 324, 238, 354),
        .header = Edges(149, 6, 450, 54),
        .status = Edges(373, 231, 580, 312),
        .partnerRecording = Edges(414, 328, 534, 352),
        .recordMark = Edges(280, 387, 360, 434),
        .phoneBook = Edges(15, 380, 82, 430),
        .transfer = Edges(85, 380, 149, 427),
        .fourPictures = Edges(155, 380, 219, 427),
        .record = Edges(240, 380, 304, 427),
        .hold = Edges(380, 380, 444, 427),
        .chat = Edges(450, 380, 514, 427),
        .end = Edges(520, 380, 584, 427),
    },
    {
        .skinFile = "talk_base_640.bmp",
        .skin = IDB_TALK_BASE_640,
        .ownFrame = IDB_OWN_CAMERA_FRAME_640,
        .ownFramePlace = {696, 68},
        .singlePlaceholder = SlotSize::Large640,
        .quarterPlaceholder = SlotSize::Base320,
        .singleSlot = Edges(23, 77, 663, 557),
        .ownPane = Edges(708, 79, 868, 199),
        .volume = Edges(116, 569, 242, 599),
        .header = Edges(144, 5, 762, 53),
        .status = Edges(684, 242, 891, 559),
        .partnerRecording = Edges(725, 575, 845, 599),
        .recordMark = Edges(600, 637, 680, 684),
        .phoneBook = Edges(15, 630, 82, 680),
        .transfer = Edges(85, 630, 149, 677),
        .fourPictures = Edges(155, 630, 219, 677),
        .record = Edges(560, 630, 624, 677),
        .hold = Edges(700, 630, 764, 677),
        .chat = Edges(770, 630, 834, 677),
        .end = Edges(840, 630, 904, 677),
    },
    {
        .skinFile = "talk_base_480.bmp",
        .skin = IDB_TALK_BASE_480,
        .ownFrame = IDB_OWN_CAMERA_FRAME_480,
        .ownFramePlace = {532, 68},
        .singlePlaceholder = SlotSize::Medium480,
        .quarterPlaceholder = SlotSize::Quarter240,
        .singleSlot = Edges(20, 64, 500, 424),
        .ownPane = Edges(544, 79, 704, 199),
        .volume = Edges(116, 435, 242, 465),
        .header = Edges(144, 5, 598, 53),
        .status = Edges(520, 242, 727, 435),
        .partnerRecording = Edges(561, 440, 681, 464),
        .recordMark = Edges(434, 485, 514, 532),
        .phoneBook = Edges(15, 478, 82, 528),
        .transfer = Edges(85, 478, 149, 525),
        .fourPictures = Edges(155, 478, 219, 525),
        .record = Edges(394, 478, 458, 525),
        .hold = Edges(534, 478, 598, 525),
        .chat = Edges(604, 478, 668, 525),
        .end = Edges(674, 478, 738, 525),
    },
};

}  // namespace mirvale
