#include "platform/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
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
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kTemporary = 0x01;  // TEM: a marker without a segment
constexpr std::uint8_t kStartOfImage = 0xD8;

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

// The warnings after which every pixel is still what the file meant. Every
// other one means lost or damaged picture data (a scan that ends before its
// last block, a bad code, a missing restart marker, scans that refine what
// was never sent), which libjpeg would paint over in grey; we refuse it.
bool harmlessWarning(int code) {
  switch (code) {
    case JWRN_EXTRANEOUS_DATA:  // bytes between a complete scan and the next marker: some cameras pad there
    case JWRN_NOT_SEQUENTIAL:   // spectral fields of a baseline scan not 0/63/0/0: libjpeg rightly ignores them
    case JWRN_ADOBE_XFORM:      // an unknown colour transform code: the components tell the colour model
    case JWRN_JFIF_MAJOR:       // a JFIF version from the future
    case JWRN_BOGUS_ICC:        // a damaged colour profile, which we do not read
      return true;
    default:
      return false;
  }
}

// Warnings are not printed, and only the harmless ones are let through.
void onMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  if (!harmlessWarning(cinfo->err->msg_code)) fail(cinfo, ImageStatus::kMalformed);
  ++cinfo->err->num_warnings;
}

// True when walking `scans` scans over `pixels` pixels is out of proportion
// to a file of `bytes` bytes. At most kMaxScans * kMaxImagePixels: no overflow.
bool tooMuchWork(std::int64_t scans, std::int64_t pixels, std::uint64_t bytes) {
  const std::int64_t work = scans * pixels;
  return work > kScanPixelsAlwaysAllowed && static_cast<std::uint64_t>(work / kMaxScanPixelsPerByte) > bytes;
}

// The compressed data as libjpeg reads it, all in memory. Past its end the
// decoder is handed an end marker, as libjpeg's own memory source does, but
// without that source's warning: a file that lacks only its end marker is
// whole, and one whose scan stops early still fails, through JWRN_HIT_MARKER
// when the decoder needs bits that are not there. Whether the picture was
// complete when the data ran out is judged after decoding (pictureComplete).
struct JpegInput {
  jpeg_source_mgr pub;
  std::uint64_t size;  // of the whole file, for the work bound
  bool inHeaders;      // still before the first scan's data
  bool ranOut;         // the end marker past the data was handed out
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
  JpegInput* in = reinterpret_cast<JpegInput*>(cinfo->src);
  // Headers cut short leave nothing to decode.
  if (in->inHeaders) fail(reinterpret_cast<j_common_ptr>(cinfo), ImageStatus::kMalformed);
  in->ranOut = true;
  in->pub.next_input_byte = kEnd;
  in->pub.bytes_in_buffer = sizeof kEnd;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(count) > src->bytes_in_buffer) {
    // A segment that claims more bytes than are left: the data ends in it.
    fillInput(cinfo);
    return;
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

// After the data ran out without a scan missing bits: true when no scan can
// be missing either. Arithmetic decoders read zeros past the data without a
// word, so for them running out is always a loss.
bool pictureComplete(j_decompress_ptr cinfo) {
  if (cinfo->arith_code) return false;
  if (cinfo->progressive_mode) {
    // Every coefficient of every component must have been refined to its
    // last bit (coef_bits 0); a file cut between scans leaves some coarse.
    for (int c = 0; c < cinfo->num_components; ++c)
      for (int k = 0; k < DCTSIZE2; ++k)
        if (cinfo->coef_bits[c][k] != 0) return false;
    return true;
  }
  // A sequential file whose components come in separate scans cannot tell
  // whether one more was meant; one scan with every component can.
  return cinfo->input_scan_number == 1 && cinfo->comps_in_scan == cinfo->num_components;
}

void onProgress(j_common_ptr cinfo) {
  const j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
  const JpegInput* in = reinterpret_cast<const JpegInput*>(d->src);
  const std::int64_t pixels = std::int64_t{d->image_width} * d->image_height;
  if (d->input_scan_number > kMaxScans || tooMuchWork(d->input_scan_number, pixels, in->size))
    fail(cinfo, ImageStatus::kMalformed);
}

// Counts a file's scans (up to just past `limit`) the way the decoder will
// meet them: segments are skipped by their length, entropy-coded data up to
// the next marker that is neither a stuffed zero nor a restart marker. Done
// before the decoder allocates anything for a multi-scan picture; the
// progress monitor checks the scans that the decoder really reads.
std::int64_t countScans(std::span<const std::uint8_t> bytes, std::int64_t limit) {
  const std::uint8_t* data = bytes.data();
  const std::size_t n = bytes.size();
  std::int64_t scans = 0;
  std::size_t i = 2;  // after the start of image
  while (i < n && scans <= limit) {
    const void* ff = std::memchr(data + i, 0xFF, n - i);
    if (ff == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(ff) - data) + 1;
    while (i < n && data[i] == 0xFF) ++i;  // fill bytes before a marker
    if (i >= n) break;
    const std::uint8_t marker = data[i++];
    if (marker == JPEG_EOI) break;
    if (marker == 0x00 || (marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7) || marker == kTemporary ||
        marker == kStartOfImage)
      continue;  // no segment follows
    if (n - i < 2) break;
    if (marker == kStartOfScan) ++scans;
    i += (std::size_t{data[i]} << 8) | data[i + 1];
  }
  return scans;
}

// What runDecoder works on. Plain data only (see ErrorManager).
struct JpegJob {
  const std::uint8_t* data;
  std::size_t size;
  CImage* image;  // receives the pixels as stored; owned by the caller
  int orientation;
  SIZE atLeast;    // upright size a reduced decode must still cover; 0 x 0: the whole picture
  SIZE wholeSize;  // the whole picture's size as stored, from the header
};

// Orientations 5 to 8 turn the picture a quarter: width and height swap.
bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The smallest of the scales libjpeg-turbo decodes fastest (1/8, 1/4, 1/2;
// its IDCT then makes fewer pixels per block) whose picture still covers
// `atLeast` when stood upright; the whole picture when none does. The output
// sizes round up, as libjpeg computes them.
unsigned reducedScale(std::int64_t width, std::int64_t height, SIZE atLeast, int orientation) {
  if (atLeast.cx <= 0 || atLeast.cy <= 0) return 8;
  const std::int64_t needW = swapsSides(orientation) ? atLeast.cy : atLeast.cx;
  const std::int64_t needH = swapsSides(orientation) ? atLeast.cx : atLeast.cy;
  for (const unsigned eighths : {1u, 2u, 4u}) {
    if ((width * eighths + 7) / 8 >= needW && (height * eighths + 7) / 8 >= needH) return eighths;
  }
  return 8;
}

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
  JpegInput input;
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
  input.pub.init_source = initSource;
  input.pub.fill_input_buffer = fillInput;
  input.pub.skip_input_data = skipInput;
  input.pub.resync_to_restart = jpeg_resync_to_restart;  // warns, so a lost restart marker fails
  input.pub.term_source = termSource;
  input.pub.next_input_byte = job->data;
  input.pub.bytes_in_buffer = job->size;
  input.size = job->size;
  input.inHeaders = true;
  input.ranOut = false;
  cinfo.src = &input.pub;
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
  input.inHeaders = false;

  // Sizes are checked before any pixel memory is taken.
  const std::int64_t width = cinfo.image_width;
  const std::int64_t height = cinfo.image_height;
  if (width <= 0 || height <= 0) fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kTooLarge);
  if (width * height > kPixelsAlwaysAllowed &&
      static_cast<std::uint64_t>(width * height) / kMaxPixelsPerByte > job->size)
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
  // A picture in several scans is read whole before the first row comes out,
  // into coefficient buffers for every pixel: its scans are counted first.
  if (cinfo.progressive_mode || cinfo.comps_in_scan < cinfo.num_components) {
    const std::int64_t scans = countScans({job->data, job->size}, kMaxScans);
    if (scans > kMaxScans || tooMuchWork(scans, width * height, job->size))
      fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
  }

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
  job->wholeSize = SIZE{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  cinfo.scale_num = reducedScale(width, height, job->atLeast, job->orientation);
  cinfo.scale_denom = 8;

  jpeg_start_decompress(&cinfo);
  // Not cleared: the decoder writes every pixel, and the row padding is
  // cleared below.
  if (!job->image->createUncleared(static_cast<std::int32_t>(cinfo.output_width),
                                   static_cast<std::int32_t>(cinfo.output_height), 24))
    fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kTooLarge);
  std::uint8_t* top = job->image->GetBits();
  const std::ptrdiff_t pitch = job->image->GetPitch();
  const std::size_t pixelBytes = std::size_t{cinfo.output_width} * 3;
  const std::size_t padding = static_cast<std::size_t>(-pitch) - pixelBytes;
  if (padding != 0) {
    for (JDIMENSION y = 0; y < cinfo.output_height; ++y)
      std::memset(top + static_cast<std::ptrdiff_t>(y) * pitch + pixelBytes, 0, padding);
  }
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
  if (input.ranOut && !pictureComplete(&cinfo)) fail(reinterpret_cast<j_common_ptr>(&cinfo), ImageStatus::kMalformed);
  // Not jpeg_finish_decompress: whatever follows the last scan line (a
  // missing end marker, trailing bytes) does not matter to the picture.
  jpeg_destroy_decompress(&cinfo);
  return ImageStatus::kOk;
}

}  // namespace

bool isJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

namespace {

ImageStatus decode(std::span<const std::uint8_t> bytes, SIZE atLeast, CImage& image, SIZE* wholeSize) {
  image.Destroy();
  if (!isJpeg(bytes)) return ImageStatus::kUnknownFormat;
  CImage stored;
  JpegJob job{bytes.data(), bytes.size(), &stored, 1, atLeast, SIZE{}};
  const ImageStatus status = runDecoder(&job);
  if (status != ImageStatus::kOk) return status;
  if (wholeSize) {
    *wholeSize = swapsSides(job.orientation) ? SIZE{job.wholeSize.cy, job.wholeSize.cx} : job.wholeSize;
  }
  if (job.orientation == 1) {
    image = std::move(stored);
    return ImageStatus::kOk;
  }
  return orientImage(stored, job.orientation, image) ? ImageStatus::kOk : ImageStatus::kTooLarge;
}

}  // namespace

ImageStatus decodeJpeg(std::span<const std::uint8_t> bytes, CImage& image) {
  return decode(bytes, SIZE{}, image, nullptr);
}

ImageStatus decodeJpegReduced(std::span<const std::uint8_t> bytes, SIZE atLeast, CImage& image, SIZE& wholeSize) {
  wholeSize = SIZE{};
  const ImageStatus status = decode(bytes, atLeast, image, &wholeSize);
  if (status != ImageStatus::kOk) wholeSize = SIZE{};
  return status;
}
