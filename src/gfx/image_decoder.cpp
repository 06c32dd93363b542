/*
 * Turns encoded image bytes into premultiplied Bitmaps through a gdk-pixbuf loader. LoadedImage
 * feeds the whole input to the loader in one write and rejects oversized pictures from the
 * size-prepared signal. It exposes the still image or animation only when every step worked.
 * ToBitmap converts one 8-bit RGB or RGBA pixbuf; both public functions go through it, so any
 * pixbuf it refuses becomes an empty result. DecodeAnimation steps an animation iterator on a
 * clock of its own to collect each composed frame.
 */
#include "gfx/image_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "gfx/gif_frame_counter.h"
#include "gfx/pixel_math.h"

namespace quarn::gfx {
namespace {

// Owns a loader fed with the whole input; holds the result only when decoding succeeded.
class LoadedImage {
 public:
  explicit LoadedImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    m_loader = gdk_pixbuf_loader_new();
    // Connected before the write, so the size check runs before the loader allocates any pixels.
    g_signal_connect(m_loader, "size-prepared", G_CALLBACK(OnSizePrepared), &m_too_large);
    const bool written = gdk_pixbuf_loader_write(m_loader, bytes.data(), bytes.size(), nullptr);
    // The loader must always be closed; a failed write makes the close fail as well.
    const bool closed = gdk_pixbuf_loader_close(m_loader, nullptr);
    // A loader that produced no animation object decoded nothing, so that counts as failure too;
    // Still and Animation then both return null.
    m_ok = written && closed && !m_too_large && gdk_pixbuf_loader_get_animation(m_loader);
  }
  ~LoadedImage() {
    if (m_loader) g_object_unref(m_loader);
  }
  LoadedImage(const LoadedImage&) = delete;
  LoadedImage& operator=(const LoadedImage&) = delete;

  GdkPixbuf* Still() const { return m_ok ? gdk_pixbuf_loader_get_pixbuf(m_loader) : nullptr; }
  GdkPixbufAnimation* Animation() const {
    return m_ok ? gdk_pixbuf_loader_get_animation(m_loader) : nullptr;
  }

 private:
  // Oversized images are shrunk to one pixel at once, so the loader never allocates their
  // full size, and then rejected.
  static void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer too_large) {
    // For example, 20000 x 10 fails the side limit and 8000 x 8000 (64,000,000) fails the
    // 33,554,432-pixel total; zero or negative sizes fail as well.
    if (width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
        static_cast<long long>(width) * height <= kMaxImagePixels) {
      return;
    }
    *static_cast<bool*>(too_large) = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);
  }

  GdkPixbufLoader* m_loader = nullptr;
  bool m_too_large = false;
  bool m_ok = false;
};

Bitmap ToBitmap(const GdkPixbuf* pixbuf) {
  if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return {};
  }
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  // Only 3-channel RGB or 4-channel RGBA layouts are copied; any other combination gives an empty
  // bitmap.
  if (channels != (has_alpha ? 4 : 3)) return {};
  Bitmap bitmap(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
  if (bitmap.IsEmpty()) return {};
  const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
  const int source_stride = gdk_pixbuf_get_rowstride(pixbuf);
  std::uint8_t* target = bitmap.MutableData();
  for (int y = 0; y < bitmap.Height(); ++y) {
    // Rows are reached through the pixbuf's rowstride rather than width times channels, because
    // pixbuf rows can be padded.
    const guint8* in = source + static_cast<std::size_t>(y) * source_stride;
    std::uint8_t* out = target + static_cast<std::size_t>(y) * bitmap.Stride();
    for (int x = 0; x < bitmap.Width(); ++x, in += channels) {
      const int alpha = has_alpha ? in[3] : 255;
      // Pixels without alpha become opaque; each one is premultiplied and copied as a single
      // 32-bit value, and memcpy avoids an unaligned store.
      const std::uint32_t pixel = Premultiply(MakeColor(alpha, in[0], in[1], in[2]));
      std::memcpy(out + static_cast<std::size_t>(x) * 4, &pixel, sizeof pixel);
    }
  }
  bitmap.MarkDirty();
  return bitmap;
}

}  // namespace

Bitmap DecodeImage(std::span<const std::uint8_t> bytes) {
  const LoadedImage image(bytes);
  return ToBitmap(image.Still());
}

std::vector<AnimationFrame> DecodeAnimation(std::span<const std::uint8_t> bytes) {
  const LoadedImage image(bytes);
  GdkPixbufAnimation* animation = image.Animation();
  if (!animation) return {};
  // A count of one or less sends even an animated pixbuf down the single-frame path, and the count
  // also bounds the loop below.
  const int frame_count = CountGifFrames(bytes);
  if (gdk_pixbuf_animation_is_static_image(animation) || frame_count <= 1) {
    Bitmap still = ToBitmap(image.Still());
    if (still.IsEmpty()) return {};
    std::vector<AnimationFrame> frames;
    frames.push_back({std::move(still), 0});
    return frames;
  }

  const long long frame_pixels = static_cast<long long>(gdk_pixbuf_animation_get_width(animation)) *
                                 gdk_pixbuf_animation_get_height(animation);
  // For example, 1000 x 1000 pixels times 100 frames is 100,000,000 pixels, over the 67,108,864
  // limit, so nothing is decoded.
  if (frame_pixels * frame_count > kMaxAnimationPixels) return {};

  // Walk the iterator on a clock of our own, advancing by each frame's delay.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal clock{0, 0};
  GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &clock);
  std::vector<AnimationFrame> frames;
  for (int i = 0; i < frame_count; ++i) {
    const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
    Bitmap frame = ToBitmap(gdk_pixbuf_animation_iter_get_pixbuf(iter));
    // One unconvertible frame discards every frame gathered so far, so a conversion failure never
    // yields a partial list.
    if (frame.IsEmpty()) {
      frames.clear();
      break;
    }
    frames.push_back({std::move(frame), delay < 0 ? 0 : delay});
    if (delay < 0) break;  // the animation stops here
    // Carries microseconds into seconds: tv_usec 900,000 plus a 150 ms delay is 1,050,000, which
    // adds one second and leaves tv_usec at 50,000.
    const gint64 micros = static_cast<gint64>(clock.tv_usec) + static_cast<gint64>(delay) * 1000;
    clock.tv_sec += static_cast<glong>(micros / G_USEC_PER_SEC);
    clock.tv_usec = static_cast<glong>(micros % G_USEC_PER_SEC);
    gdk_pixbuf_animation_iter_advance(iter, &clock);
  }
  g_object_unref(iter);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return frames;
}

}  // namespace quarn::gfx
