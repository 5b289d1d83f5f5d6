/*
 * Plays one effect file at a time: the kind picks a row of EFFECTS, which gives the file and
 * whether it repeats.
 */
#include "Mirvale2Vesperin/mainwindow/calls/Tones.h"

#include <algorithm>

#include "shared/Paths.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

constexpr Millis BUSY_TONE_LENGTH = 3s;

struct Effect {
    SoundEffect kind;
    Text file;
    Playback playback;
};

constexpr Effect EFFECTS[] = {
    {SOUND_CALL, "effect_call.wav", Playback::Repeat},
    {SOUND_WAIT, "effect_wait.wav", Playback::Repeat},
    {SOUND_BUSY, "effect_busy.wav", Playback::Repeat},
    {SOUND_CLOSE, "effect_close.wav", Playback::OnceAndWait},
};

}  // namespace

void CTones::PlaySoundEffect(SoundEffect kind, SoundOutput output) {
    StopEffectSound();
    const Effect* effect = std::ranges::find(EFFECTS, kind, &Effect::kind);
    // SOUND_STOP has no row, so asking for it only silences what was playing.
    if (effect == std::end(EFFECTS)) return;

    const std::string device = output == SoundOutput::Ring ? GetOutsideDevice() : GetPlayDevice();
    if (!m_devices.WaveFilePlay(GetModuleFolder() / effect->file, device, effect->playback)) {
        m_dialogs.ShowErrorMessage("サウンドの再生に失敗しました。\n音声出力・呼出音出力の設定を確認してください。");
    }
}

// The busy sound repeats, so it needs the stop after the sleep. The caller is held up for the
// whole length.
void CTones::PlayBusyTone() {
    PlaySoundEffect(SOUND_BUSY);
    m_clock.Sleep(BUSY_TONE_LENGTH);
    StopEffectSound();
}

}  // namespace mirvale
