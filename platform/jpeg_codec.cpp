#include "platform/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/exif.h"

namespace {

// A progressive file needs about ten scans; thousands only serve to keep the
// decoder busy.
constexpr int kMaxScans = 500;
// Cap on the decoder's own buffers (progressive files keep every coefficient):
// enough for the largest image we accept.
constexpr long kMaxDecoderMemory = 1L << 30;

// libjpeg reports a fatal error through error_exit, which must not return: we
// jump back into runDecoder. Only C structures live in the frames the jump
// leaves (libjpeg's own and our callbacks), so no destructor is skipped.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  ImageStatus status;
};

[[noreturn]] void fail(j_common_ptr cinfo, ImageStatus status) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->status = status;
  std::longjmp(err->jump, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo) { fail(cinfo, ImageStatus::kMalformed); }

// Warnings are not printed. Running out of data means the file was cut short;
// libjpeg would paint the rest grey and carry on, we refuse the file.
void onMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) fail(cinfo, ImageStatus::kMalformed);
  ++cinfo->err->num_warnings;
}

void onProgress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) fail(cinfo, ImageStatus::kMalformed);
}

// What runDecoder works on. Plain data only (see ErrorManager).
struct JpegJob {
  const std::uint8_t* data;
  std::size_t size;
  CImage* image;  // receives the pixels as stored; owned by the caller
  int orientation;
};

// The EXIF orientation of the first APP1 segment that carries EXIF.
int markerOrientation(j_decompress_ptr cinfo) {
  static constexpr JOCTET kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < sizeof kExif) continue;
    bool exif = true;
    for (std::size_t i = 0; i < sizeof kExif; ++i) exif = exif && m->data[i] == kExif[i];
    if (exif) return readExifOrientation({m->data, m->data_length});
  }
  return 1;
}

// CMYK pixels to blue, green, red. Adobe's files (the usual kind) store the
// inks inverted, 255 meaning none.
void cmykToBgr(const JSAMPLE* s, std::uint8_t* d, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, s += 4, d += 3) {
    const unsigned c = inverted ? s[0] : 255u - s[0];
    const unsigned m = inverted ? s[1] : 255u - s[1];
    const unsigned y = inverted ? s[2] : 255u - s[2];
    const unsigned k = inverted ? s[3] : 255u - s[3];
    d[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    d[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    d[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

// Runs libjpeg on the job. Errors longjmp back here, so this frame holds no
// object with a destructor.
ImageStatus runDecoder(JpegJob* job) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  err.status = ImageStatus::kMalformed;
  if (setjmp(err.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    job->image->Destroy();
    return err.status;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  progress.progress_monitor = onProgress;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, job->data, static_cast<unsigned long>(job->size));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);

  // Sizes are checked before any pixel memory is taken.
  const std::int64_t width = cinfo.image_width;
  const std::int64_t height = cinfo.image_height;
  if (width <= 0 || height <= 0) fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kTooLarge);
  if (width * height > kPixelsAlwaysAllowed &&
      static_cast<std::uint64_t>(width * height) / kMaxPixelsPerByte > job->size)
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);

  bool cmyk = false;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo.out_color_space = JCS_EXT_BGR;  // straight into the image's byte order
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kUnsupported);
  }
  job->orientation = markerOrientation(&cinfo);

  jpeg_start_decompress(&cinfo);
  if (!job->image->Create(static_cast<std::int32_t>(cinfo.output_width), static_cast<std::int32_t>(cinfo.output_height),
                          24))
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kTooLarge);
  std::uint8_t* top = job->image->GetBits();
  const std::ptrdiff_t pitch = job->image->GetPitch();
  JSAMPARRAY inks = nullptr;
  if (cmyk) {
    // Freed with the decoder, so the jump needs no clean-up for it either.
    inks = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 4, 1);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    std::uint8_t* row = top + static_cast<std::ptrdiff_t>(cinfo.output_scanline) * pitch;
    if (cmyk) {
      if (jpeg_read_scanlines(&cinfo, inks, 1) != 1)
        fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
      cmykToBgr(inks[0], row, cinfo.output_width, cinfo.saw_Adobe_marker != 0);
    } else {
      JSAMPROW target = row;
      if (jpeg_read_scanlines(&cinfo, &target, 1) != 1)
        fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
    }
  }
  // Not jpeg_finish_decompress: whatever follows the last scan line (a
  // missing end marker, trailing bytes) does not matter to the picture.
  jpeg_destroy_decompress(&cinfo);
  return ImageStatus::kOk;
}

}  // namespace

bool isJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

ImageStatus decodeJpeg(std::span<const std::uint8_t> bytes, CImage& image) {
  image.Destroy();
  if (!isJpeg(bytes)) return ImageStatus::kUnknownFormat;
  CImage stored;
  JpegJob job{bytes.data(), bytes.size(), &stored, 1};
  const ImageStatus status = runDecoder(&job);
  if (status != ImageStatus::kOk) return status;
  if (job.orientation == 1) {
    image = std::move(stored);
    return ImageStatus::kOk;
  }
  return orientImage(stored, job.orientation, image) ? ImageStatus::kOk : ImageStatus::kTooLarge;
}
