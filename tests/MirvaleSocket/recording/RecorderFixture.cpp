/*
 * Runs the recorder for the tests and plays it a call. Launch starts it with the programs in
 * `programFolder`, Talk posts sound and pictures with the times of two different clocks, and the
 * status callback fills `m_statuses`, which Statuses() hands out and empties. Launch is apart from
 * the constructor so that a test can first change programs, settings or folders.
 */
#include "tests/MirvaleSocket/recording/RecorderFixture.h"

#include <regex>

#include "MirvaleCodec/picture/ImageCodec.h"
#include "platform/Folders.h"
#include "shared/Settings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Tones.h"
#include "tests/support/Wait.h"

namespace mirvale::test {
namespace {

namespace fs = std::filesystem;

constexpr Millis PEER_CLOCK = 77h;

Bytes Voice(int hertz, bool speaking) {
    const Bytes block = ToBytes(MakeTone(hertz, 100ms));
    // Someone who is silent still sends blocks of full length, so the recorder sees quiet sound
    // and not a gap.
    return speaking ? block : Bytes(block.size());
}

Bytes Picture(int width, int height, int grey) {
    Bitmap bitmap = Bitmap::Blank({width, height, 24});
    std::ranges::fill(bitmap.pixels, grey);
    return CImageCodec::EncodeProc(bitmap, 50, bitmap.pixels.size()).value_or(Bytes());
}

}  // namespace

Recorder::Recorder() {
    RestoreProgram("KVRecordingProc");
    RestoreProgram("ff.sh");
    Choose({RECORD_STREAM_AUDIO_RECV, RECORD_STREAM_AUDIO_SEND, RECORD_STREAM_IMAGE_RECV, RECORD_STREAM_IMAGE_SEND});
}

void Recorder::PutProgram(Text name, Text script) {
    const Path path = programFolder.Get() / name;
    // The name may be a link to the real program. Without the removal, writing would follow the
    // link and overwrite that program.
    fs::remove(path);
    PutFile(path, std::string("#!/bin/sh\n").append(script));
    fs::permissions(path, fs::perms::owner_all);
}

void Recorder::RestoreProgram(Text name) {
    // A link cannot be created where a file or an old link still has the name.
    fs::remove(programFolder.Get() / name);
    fs::create_symlink(ProgramFolder() / name, programFolder.Get() / name);
}

void Recorder::Choose(std::initializer_list<RecordStream> streams) {
    const auto chosen = [streams](RecordStream stream) { return std::ranges::count(streams, stream); };
    SetRecordAudioRecv(chosen(RECORD_STREAM_AUDIO_RECV));
    SetRecordAudioSend(chosen(RECORD_STREAM_AUDIO_SEND));
    SetRecordImageRecv(chosen(RECORD_STREAM_IMAGE_RECV));
    SetRecordImageSend(chosen(RECORD_STREAM_IMAGE_SEND));
}

void Recorder::Launch() {
    const auto onStatus = [this](RecordStatus status, const std::optional<std::string>& text) {
        m_statuses.push_back(status);
        if (text) saved = std::regex_replace(*text, std::regex("\n"), "");
    };
    recorder.emplace(clock, onStatus, programFolder.Get());
}

int Recorder::RecorderPid() {
    return StartedProcess("KVRecordingProc");
}

void Recorder::Talk(Millis length) {
    const auto post = [this](RecordStream stream, Bytes data) {
        // The peer's times start at 77 h and ours at 1 h, so the recorder cannot line up the sides
        // by comparing them.
        const Millis time = m_moment + (IsReceived(stream) ? PEER_CLOCK : 1h);
        if (!recorder->WantsCopies(stream)) return;
        recorder->PostCopy({{.stream = stream, .time = static_cast<std::uint32_t>(time.count())}, std::move(data)});
    };
    // `m_moment` lives on between calls, so a second Talk continues the same call. Talk(4s) makes
    // 40 blocks for each voice and 20 pictures for each side.
    for (const Millis end = m_moment + length; m_moment < end; m_moment += 100ms) {
        post(RECORD_STREAM_AUDIO_RECV, Voice(PEER_HERTZ, m_moment >= CUE));
        post(RECORD_STREAM_AUDIO_SEND, Voice(OWN_HERTZ, m_moment < CUE));
        if (m_moment % 200ms != 0ms) continue;
        post(RECORD_STREAM_IMAGE_RECV, Picture(640, 480, m_moment >= CUE ? BRIGHT : DARK));
        post(RECORD_STREAM_IMAGE_SEND, Picture(160, 120, OWN_GREY));
    }
}

void Recorder::Record(Millis length) {
    // Starts the call anew, so that CUE counts from the beginning of each recording.
    m_moment = {};
    recorder->PostStart();
    Talk(length);
    recorder->PostStop();
    clock.Advance(1s);  // The next recording gets another name.
}

std::vector<RecordStatus> Recorder::Statuses(std::size_t count) {
    EXPECT_TRUE(Eventually([&] { return m_statuses.size() >= count; }));
    // Also takes in what was posted behind the awaited statuses, so that an unexpected extra one
    // shows up in the test.
    RunPostedMessages();
    return std::exchange(m_statuses, {});
}

std::vector<RecordStatus> Recorder::StatusesInTime() {
    EXPECT_TRUE(Eventually([this] {
        // The clock moves only while nothing has been reported, one second for each check.
        if (m_statuses.empty()) clock.Advance(1s);
        return !m_statuses.empty();
    }));
    return Statuses();
}

Path Recorder::Documents() {
    return DocumentsFolder();
}

std::vector<std::string> Recorder::FilesIn(const Path& folder) {
    std::vector<std::string> names;
    std::error_code missing;
    for (const Path& path : fs::directory_iterator(folder, missing)) {
        // Mirvale_20231114221320-1.avi, for example, becomes Mirvale_*-1.avi. It sorts before
        // Mirvale_*.avi, because "-" comes before ".".
        names.push_back(std::regex_replace(path.filename().string(), std::regex("_[0-9]{14}"), "_*"));
    }
    std::ranges::sort(names);
    return names;
}

}  // namespace mirvale::test
