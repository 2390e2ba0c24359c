#include "sound/alsa_tone_sink.h"

#include <dlfcn.h>

#include <cerrno>
#include <vector>

namespace sound {
namespace {

// The few libasound entry points a tone needs, with their C signatures; the opaque PCM handle
// is only passed around.
struct Alsa {
  using Pcm = void;
  int (*pcm_open)(Pcm**, const char*, int, int);
  int (*pcm_set_params)(Pcm*, int, int, unsigned, unsigned, int, unsigned);
  int (*pcm_nonblock)(Pcm*, int);
  long (*pcm_writei)(Pcm*, const void*, unsigned long);
  int (*pcm_recover)(Pcm*, int, int);
  int (*pcm_drain)(Pcm*);
  int (*pcm_prepare)(Pcm*);
  int (*pcm_close)(Pcm*);
  int (*lib_error_set_handler)(void (*)(const char*, int, const char*, int, const char*, ...));
  void* handle = nullptr;
};

constexpr int kStreamPlayback = 0;
constexpr int kOpenNonBlocking = 1;
constexpr int kFormatS16Le = 2;
constexpr int kAccessRwInterleaved = 3;
constexpr unsigned kRate = 22050;
constexpr unsigned kLatencyMicros = 50000;
constexpr int16_t kAmplitude = 6000;  // a square wave at full scale is painfully loud

// ALSA writes its complaints to stderr, which is our terminal; they would tear the screen.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

template <typename F>
bool bind(void* library, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(library, name));
  return fn != nullptr;
}

bool loadAlsa(Alsa& a) {
  a.handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!a.handle) return false;
  bool ok = bind(a.handle, "snd_pcm_open", a.pcm_open) &&
            bind(a.handle, "snd_pcm_set_params", a.pcm_set_params) &&
            bind(a.handle, "snd_pcm_nonblock", a.pcm_nonblock) &&
            bind(a.handle, "snd_pcm_writei", a.pcm_writei) &&
            bind(a.handle, "snd_pcm_recover", a.pcm_recover) &&
            bind(a.handle, "snd_pcm_drain", a.pcm_drain) &&
            bind(a.handle, "snd_pcm_prepare", a.pcm_prepare) &&
            bind(a.handle, "snd_pcm_close", a.pcm_close) &&
            bind(a.handle, "snd_lib_error_set_handler", a.lib_error_set_handler);
  if (!ok) {
    dlclose(a.handle);
    return false;
  }
  a.lib_error_set_handler(ignoreAlsaError);
  return true;
}

class AlsaToneSink : public ToneSink {
 public:
  explicit AlsaToneSink(Alsa alsa) : alsa_(alsa) {}
  ~AlsaToneSink() override {
    if (pcm_) alsa_.pcm_close(pcm_);
    dlclose(alsa_.handle);
  }

  void play(int hertz, std::chrono::microseconds duration) override {
    if (!open()) return;
    size_t frames = static_cast<size_t>(duration.count() * int64_t{kRate} / 1000000);
    samples_.resize(frames);
    fillSquareWave(samples_.data(), frames, hertz, kRate, phase_);
    write(samples_.data(), frames);
  }

  void quiet() override {
    if (!pcm_) return;
    alsa_.pcm_drain(pcm_);  // lets the last tone finish, then stops
    alsa_.pcm_prepare(pcm_);
  }

 private:
  bool open() {
    if (pcm_) return true;
    if (failed_) return false;
    failed_ = true;
    if (alsa_.pcm_open(&pcm_, "default", kStreamPlayback, kOpenNonBlocking) < 0) {
      pcm_ = nullptr;
      return false;
    }
    // Opened without blocking so that a busy device cannot hang us; writes block to pace tones.
    if (alsa_.pcm_nonblock(pcm_, 0) < 0 ||
        alsa_.pcm_set_params(pcm_, kFormatS16Le, kAccessRwInterleaved, 1, kRate, 1,
                             kLatencyMicros) < 0) {
      alsa_.pcm_close(pcm_);
      pcm_ = nullptr;
      return false;
    }
    failed_ = false;
    return true;
  }

  void write(const int16_t* data, size_t frames) {
    int retries = 3;
    while (frames > 0 && retries > 0) {
      long n = alsa_.pcm_writei(pcm_, data, frames);
      if (n < 0) {
        // An underrun between tones is normal; recover and go on, but never loop for ever.
        if (alsa_.pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return;
        --retries;
        continue;
      }
      data += n;
      frames -= static_cast<size_t>(n);
    }
  }

  Alsa alsa_;
  Alsa::Pcm* pcm_ = nullptr;
  bool failed_ = false;
  double phase_ = 0;
  std::vector<int16_t> samples_;
};

}  // namespace

void fillSquareWave(int16_t* out, size_t frames, int hertz, unsigned rate, double& phase) {
  double step = rate > 0 && hertz > 0 ? static_cast<double>(hertz) / rate : 0;
  for (size_t i = 0; i < frames; ++i) {
    out[i] = phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    phase += step;
    if (phase >= 1) phase -= static_cast<int>(phase);
  }
}

std::unique_ptr<ToneSink> makeAlsaToneSink() {
  Alsa alsa{};
  if (!loadAlsa(alsa)) return nullptr;
  return std::make_unique<AlsaToneSink>(alsa);
}

}  // namespace sound
