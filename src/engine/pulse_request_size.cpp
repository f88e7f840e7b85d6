// How often the sound server asks the engine's PulseAudio output for more sound.
//
// mpv's PulseAudio output leaves the request size (minreq) to the server, and PulseAudio then
// asks for sound every 20 ms whatever the buffer's length. While the sink runs at a short
// latency (a recorder or a call holding it) every request wakes the server, mpv's output thread
// and the client library's thread, 50 times a second, for 20 ms of sound each time. mpv has no
// option for it, so this module, which links libmpv and is loaded before it, defines the client
// library's connect call: the dynamic linker binds mpv's call here (the module comes first in the
// lookup order of everything it loads), and the call goes on to the client library with the
// request size set to a fifth of the buffer the engine asks for (pulse-buffer: 250 ms gives
// 50 ms). A volume change is heard no later (the buffer's length is the same); only the size of
// each top-up changes. A size the caller chose itself is left alone.

#include <dlfcn.h>
#include <pulse/stream.h>

namespace {

using ConnectPlayback = int (*)(pa_stream*, const char*, const pa_buffer_attr*, pa_stream_flags_t,
                                const pa_cvolume*, pa_stream*);

constexpr uint32_t kServerChooses = static_cast<uint32_t>(-1);
constexpr uint32_t kRequestsPerBuffer = 5;

}  // namespace

extern "C" __attribute__((visibility("default"))) int pa_stream_connect_playback(
    pa_stream* stream, const char* device, const pa_buffer_attr* attributes,
    pa_stream_flags_t flags, const pa_cvolume* volume, pa_stream* syncWith) {
  static const auto next =
      reinterpret_cast<ConnectPlayback>(dlsym(RTLD_NEXT, "pa_stream_connect_playback"));
  if (!next) return -PA_ERR_NOTSUPPORTED;
  if (!attributes || attributes->minreq != kServerChooses ||
      attributes->tlength == kServerChooses) {
    return next(stream, device, attributes, flags, volume, syncWith);
  }
  pa_buffer_attr asked = *attributes;
  asked.minreq = asked.tlength / kRequestsPerBuffer;
  return next(stream, device, &asked, flags, volume, syncWith);
}
