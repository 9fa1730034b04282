#include "engine/audio/WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/audio/Mixer.h"

namespace {

// clang-format off (it would split the JavaScript operators === and !==)
// One context for the page, resumed by the first gesture (browsers refuse to start it before).
EM_JS(int, quorvel_audio_open, (int sampleRate), {
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    if (!Module.quorvelAudio) {
        var context;
        try {
            context = new Context({sampleRate : sampleRate, latencyHint : "interactive"});
        } catch (e) {
            return 0;
        }
        var audio = {context : context, next : 0, paused : false};
        var resume = function() {
            if (!audio.paused && context.state == "suspended") context.resume();
        };
        [ "pointerdown", "touchend", "keydown" ].forEach(
            function(name) { window.addEventListener(name, resume, true); });
        Module.quorvelAudio = audio;
    }
    return 1;
});

EM_JS(void, quorvel_audio_pause, (int paused), {
    var audio = Module.quorvelAudio;
    if (!audio) return;
    audio.paused = paused != 0;
    if (audio.paused)
        audio.context.suspend();
    else if (navigator.userActivation == undefined || navigator.userActivation.hasBeenActive)
        audio.context.resume();
});

// Stereo frames to mix now to stay `lead` seconds ahead of the context's clock (0: running late
// is not possible to fix by mixing, or the context is not running).
EM_JS(int, quorvel_audio_wanted, (double lead, int sampleRate), {
    var audio = Module.quorvelAudio;
    if (!audio || audio.context.state != "running") return 0;
    var now = audio.context.currentTime;
    if (audio.next < now + 0.01) audio.next = now + 0.02; // fell behind (a stall): start afresh
    return Math.max(0, Math.round((now + lead - audio.next) * sampleRate));
});

EM_JS(void, quorvel_audio_queue, (const float* samples, int frames, int sampleRate), {
    var audio = Module.quorvelAudio;
    var buffer = audio.context.createBuffer(2, frames, sampleRate);
    var left = buffer.getChannelData(0);
    var right = buffer.getChannelData(1);
    var base = samples >> 2;
    for (var i = 0; i < frames; i++) {
        left[i] = HEAPF32[base + 2 * i];
        right[i] = HEAPF32[base + 2 * i + 1];
    }
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.context.destination);
    source.start(audio.next);
    audio.next += frames / sampleRate;
});
// clang-format on

} // namespace

namespace Engine::Audio {

bool WebAudioDevice::Open(Mixer& mixer) {
    static_assert(Mixer::Channels == 2, "the queue copies interleaved stereo");
    if (quorvel_audio_open(mixer.SampleRate()) == 0) return false;
    _mixer = &mixer;
    return true;
}

void WebAudioDevice::Close() {
    if (_mixer != nullptr) quorvel_audio_pause(1);
    _mixer = nullptr;
}

void WebAudioDevice::SetPaused(bool paused) {
    _paused = paused;
    if (_mixer != nullptr) quorvel_audio_pause(paused ? 1 : 0);
}

void WebAudioDevice::Update(double) {
    if (_mixer == nullptr || _paused) return;
    const int rate = _mixer->SampleRate();
    // At most a quarter second at once: after a long stall the queue restarts instead of catching up.
    const int frames = std::min(quorvel_audio_wanted(0.1, rate), rate / 4);
    if (frames <= 0) return;
    _scratch.resize(static_cast<std::size_t>(frames) * Mixer::Channels);
    _mixer->Mix(_scratch.data(), frames);
    quorvel_audio_queue(_scratch.data(), frames, rate);
}

} // namespace Engine::Audio
