#include "app/core/helpers/subject_finder.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "app/core/base/picture_source.h"
#include "platform/image.h"

namespace {

// Faces of a tenth of the photo's short side and more are what a skin can
// show large; the detector works on a copy this size.
constexpr std::int32_t kWorkLongSide = 512;
// The salience map the placement weighs: fine enough to tell a subject from
// its surroundings, coarse enough to weigh thousands of placements.
constexpr std::int32_t kMapLongSide = 128;
// Spectral residual works on a small square picture.
constexpr int kResidualSide = 64;
constexpr double kMinFaceShare = 0.08;
// Faces this much smaller than the largest are passers-by, not the subject.
constexpr double kCompanionFaceShare = 0.35;
// A region counts as the subject when its mean salience stands this far
// above the photo's and it covers less than this share of the photo.
constexpr double kStandsOut = 1.8;
constexpr double kLargestSubjectShare = 0.6;

const char* const kCascadeFolder = "/usr/share/opencv4/haarcascades/";
const char* const kFaceCascade = "haarcascade_frontalface_alt2.xml";
// A second cascade, of other features, must find the same face: either one
// alone takes a textured cup or a crowd for one.
const char* const kCheckCascade = "/usr/share/opencv4/lbpcascades/lbpcascade_frontalface.xml";

// The cascade is read once; detection runs under a lock, since OpenCV does
// not promise that one classifier may detect on two threads at once.
struct FaceDetector {
  std::mutex lock;
  cv::CascadeClassifier cascade, check;
  bool loaded = false;

  FaceDetector() {
    try {
      loaded = cascade.load(FaceCascadePath()) && check.load(kCheckCascade);
    } catch (const cv::Exception&) {
      loaded = false;
    }
  }

  std::vector<cv::Rect> detect(const cv::Mat& gray, int minSide) {
    std::vector<cv::Rect> faces;
    if (!loaded) return faces;
    const std::lock_guard<std::mutex> hold(lock);
    std::vector<cv::Rect> confirming;
    try {
      cascade.detectMultiScale(gray, faces, 1.1, 5, 0, cv::Size(minSide, minSide));
      if (!faces.empty()) check.detectMultiScale(gray, confirming, 1.1, 3, 0, cv::Size(minSide, minSide));
    } catch (const cv::Exception&) {
      faces.clear();
    }
    std::erase_if(faces, [&](const cv::Rect& f) {
      return std::none_of(confirming.begin(), confirming.end(), [&](const cv::Rect& c) {
        const double common = (f & c).area();
        return common > 0.5 * std::max(f.area(), c.area());
      });
    });
    // Threads may hand the candidates over in any order: sorting makes the
    // answer the same on every run.
    std::sort(faces.begin(), faces.end(), [](const cv::Rect& a, const cv::Rect& b) {
      if (a.area() != b.area()) return a.area() > b.area();
      return std::make_pair(a.y, a.x) < std::make_pair(b.y, b.x);
    });
    return faces;
  }
};

FaceDetector& faceDetector() {
  static FaceDetector detector;
  return detector;
}

// Spectral residual saliency: what the log amplitude spectrum holds beyond
// its local average is what stands out of the picture's usual statistics.
cv::Mat spectralResidual(const cv::Mat& gray, cv::Size mapSize) {
  cv::Mat small;
  cv::resize(gray, small, cv::Size(kResidualSide, kResidualSide), 0, 0, cv::INTER_AREA);
  small.convertTo(small, CV_32F, 1.0 / 255);
  cv::Mat planes[] = {small, cv::Mat::zeros(small.size(), CV_32F)};
  cv::Mat complex;
  cv::merge(planes, 2, complex);
  cv::dft(complex, complex);
  cv::split(complex, planes);
  cv::Mat magnitude, phase;
  cv::cartToPolar(planes[0], planes[1], magnitude, phase);
  cv::Mat logAmplitude;
  cv::log(magnitude + 1e-6f, logAmplitude);
  cv::Mat averaged;
  cv::blur(logAmplitude, averaged, cv::Size(3, 3), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  cv::Mat residual;
  cv::exp(logAmplitude - averaged, residual);
  cv::polarToCart(residual, phase, planes[0], planes[1]);
  cv::merge(planes, 2, complex);
  cv::idft(complex, complex, cv::DFT_SCALE);
  cv::split(complex, planes);
  cv::Mat power;
  cv::magnitude(planes[0], planes[1], power);
  power = power.mul(power);
  cv::GaussianBlur(power, power, cv::Size(0, 0), 2.5);
  cv::Mat map;
  cv::resize(power, map, mapSize, 0, 0, cv::INTER_LINEAR);
  return map;
}

// Edge energy smoothed into regions: what the eye follows in a photo
// without a single subject.
cv::Mat edgeEnergy(const cv::Mat& gray, cv::Size mapSize) {
  cv::Mat small;
  cv::resize(gray, small, mapSize, 0, 0, cv::INTER_AREA);
  cv::Mat gx, gy, energy;
  cv::Sobel(small, gx, CV_32F, 1, 0);
  cv::Sobel(small, gy, CV_32F, 0, 1);
  cv::magnitude(gx, gy, energy);
  cv::blur(energy, energy, cv::Size(5, 5), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  cv::blur(energy, energy, cv::Size(5, 5), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  return energy;
}

// Scaled so that the largest cell is 1; a map without a peak stays zero.
cv::Mat peakNormalised(const cv::Mat& map) {
  double peak = 0;
  cv::minMaxLoc(map, nullptr, &peak);
  if (!(peak > 1e-12)) return cv::Mat::zeros(map.size(), CV_32F);
  return map * (1.0 / peak);
}

float centrePrior(double u, double v) {
  // Subjects tend to be near the middle, but one at the border keeps 40 %.
  return static_cast<float>(0.4 + 0.6 * std::exp(-(u * u + v * v) / (2 * 0.3 * 0.3)));
}

RECT scaledBox(const cv::Rect& r, double kx, double ky, SIZE original) {
  RECT box{static_cast<std::int32_t>(std::floor(r.x * kx)), static_cast<std::int32_t>(std::floor(r.y * ky)),
           static_cast<std::int32_t>(std::ceil((r.x + r.width) * kx)),
           static_cast<std::int32_t>(std::ceil((r.y + r.height) * ky))};
  return IntersectRects(box, RECT{0, 0, original.cx, original.cy});
}

// The salient region: the connected part of the thresholded map with the
// most salience, weighted towards the middle. Empty when nothing stands out.
cv::Rect salientRegion(const cv::Mat& map) {
  const double mean = cv::mean(map)[0];
  double peak = 0;
  cv::minMaxLoc(map, nullptr, &peak);
  if (!(peak > 1e-9) || !(mean > 1e-12)) return {};
  cv::Mat mask = map > std::max(0.45 * peak, 2.0 * mean);
  cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
  std::vector<double> mass(static_cast<std::size_t>(count), 0.0);
  for (int y = 0; y < map.rows; ++y) {
    const float* m = map.ptr<float>(y);
    const int* l = labels.ptr<int>(y);
    for (int x = 0; x < map.cols; ++x) mass[static_cast<std::size_t>(l[x])] += m[x];
  }
  int best = 0;
  double bestWeight = 0;
  for (int c = 1; c < count; ++c) {
    const double u = centroids.at<double>(c, 0) / map.cols - 0.5, v = centroids.at<double>(c, 1) / map.rows - 0.5;
    const double weight = mass[static_cast<std::size_t>(c)] * centrePrior(u, v);
    if (weight > bestWeight) {
      bestWeight = weight;
      best = c;
    }
  }
  if (best == 0) return {};
  const cv::Rect r(stats.at<int>(best, cv::CC_STAT_LEFT), stats.at<int>(best, cv::CC_STAT_TOP),
                   stats.at<int>(best, cv::CC_STAT_WIDTH), stats.at<int>(best, cv::CC_STAT_HEIGHT));
  const double share = static_cast<double>(r.area()) / (static_cast<double>(map.rows) * map.cols);
  const double inside = cv::mean(map(r))[0];
  if (share > kLargestSubjectShare || inside < kStandsOut * mean) return {};
  return r;
}

// The salient region marks the subject's core; its extent is where GrabCut,
// started from a frame around the core, separates it from its surroundings.
// In map cells; the core itself when the cut finds nothing sensible.
cv::Rect objectExtent(const cv::Mat& bgr, cv::Size mapSize, const cv::Rect& core) {
  cv::Mat small;
  cv::resize(bgr, small, mapSize, 0, 0, cv::INTER_AREA);
  const cv::Rect whole(0, 0, mapSize.width, mapSize.height);
  const int growX = std::max(2, core.width / 2), growY = std::max(2, core.height / 2);
  cv::Rect frame = (core + cv::Size(2 * growX, 2 * growY) - cv::Point(growX, growY)) & whole;
  // GrabCut needs some background outside the frame.
  if (frame.area() >= 0.9 * whole.area()) {
    frame = cv::Rect(whole.x + 1, whole.y + 1, whole.width - 2, whole.height - 2) & frame;
  }
  if (frame.width < 4 || frame.height < 4) return core;
  cv::Mat mask, background, foreground;
  try {
    // A fixed seed: GrabCut's clustering starts from random centres.
    cv::theRNG().state = 0x2545F491u;
    cv::grabCut(small, mask, frame, background, foreground, 3, cv::GC_INIT_WITH_RECT);
  } catch (const cv::Exception&) {
    return core;
  }
  cv::Mat object = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(object, labels, stats, centroids, 8, CV_32S);
  // The component that holds most of the core.
  int best = 0, bestCommon = 0;
  for (int c = 1; c < count; ++c) {
    const cv::Rect r(stats.at<int>(c, cv::CC_STAT_LEFT), stats.at<int>(c, cv::CC_STAT_TOP),
                     stats.at<int>(c, cv::CC_STAT_WIDTH), stats.at<int>(c, cv::CC_STAT_HEIGHT));
    const int common = (r & core).area();
    if (common > bestCommon) {
      bestCommon = common;
      best = c;
    }
  }
  if (best == 0) return core;
  const cv::Rect found(stats.at<int>(best, cv::CC_STAT_LEFT), stats.at<int>(best, cv::CC_STAT_TOP),
                       stats.at<int>(best, cv::CC_STAT_WIDTH), stats.at<int>(best, cv::CC_STAT_HEIGHT));
  if (stats.at<int>(best, cv::CC_STAT_AREA) < 0.15 * core.area()) return core;
  return found;
}

}  // namespace

const char* SubjectKindName(SubjectKind kind) {
  switch (kind) {
    case SubjectKind::kFace:
      return "face";
    case SubjectKind::kSalient:
      return "salient object";
    case SubjectKind::kNone:
      break;
  }
  return "none";
}

std::string FaceCascadePath() { return std::string(kCascadeFolder) + kFaceCascade; }

PhotoSubject FindSubjectInReduced(const ReducedPicture& reduced, SIZE original) {
  PhotoSubject subject;
  const std::int32_t w = reduced.size.cx, h = reduced.size.cy;
  if (w <= 0 || h <= 0 || !reduced.bits || original.cx <= 0 || original.cy <= 0) return subject;
  // Rows are copied one by one: the picture's pitch may be negative.
  cv::Mat bgr(h, w, CV_8UC3);
  for (std::int32_t y = 0; y < h; ++y)
    std::copy_n(reduced.bits + y * reduced.pitch, static_cast<std::size_t>(w) * 3, bgr.ptr<std::uint8_t>(y));
  cv::Mat gray;
  cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);

  const std::int32_t longSide = std::max(w, h);
  const cv::Size mapSize(std::max(1, w * std::min(kMapLongSide, longSide) / longSide),
                         std::max(1, h * std::min(kMapLongSide, longSide) / longSide));
  cv::Mat map = 0.6 * peakNormalised(spectralResidual(gray, mapSize)) + 0.4 * peakNormalised(edgeEnergy(gray, mapSize));
  for (int y = 0; y < map.rows; ++y) {
    float* m = map.ptr<float>(y);
    for (int x = 0; x < map.cols; ++x) m[x] *= centrePrior((x + 0.5) / map.cols - 0.5, (y + 0.5) / map.rows - 0.5);
  }

  // Faces first: a person is the subject wherever the photo's contrast is.
  cv::Mat equalised;
  cv::equalizeHist(gray, equalised);
  const int minFace = std::max(16, static_cast<int>(kMinFaceShare * std::min(w, h)));
  const std::vector<cv::Rect> faces = faceDetector().detect(equalised, minFace);
  const double kx = static_cast<double>(original.cx) / w, ky = static_cast<double>(original.cy) / h;
  const double mx = static_cast<double>(map.cols) / w, my = static_cast<double>(map.rows) / h;
  if (!faces.empty()) {
    cv::Rect all = faces.front();
    for (const cv::Rect& f : faces) {
      if (f.area() < kCompanionFaceShare * faces.front().area()) continue;
      all |= f;
      // Faces outweigh everything else the map holds.
      const cv::Rect cells = cv::Rect(static_cast<int>(f.x * mx), static_cast<int>(f.y * my),
                                      std::max(1, static_cast<int>(f.width * mx)),
                                      std::max(1, static_cast<int>(f.height * my))) &
                             cv::Rect(0, 0, map.cols, map.rows);
      map(cells) += 3.0;
    }
    subject.kind = SubjectKind::kFace;
    subject.box = scaledBox(all, kx, ky, original);
  } else {
    const cv::Rect region = salientRegion(map);
    if (!region.empty()) {
      subject.kind = SubjectKind::kSalient;
      const cv::Rect extent = objectExtent(bgr, map.size(), region);
      subject.box = scaledBox(extent, static_cast<double>(original.cx) / map.cols,
                              static_cast<double>(original.cy) / map.rows, original);
    }
  }

  subject.mapSize = SIZE{map.cols, map.rows};
  subject.salience.assign(static_cast<std::size_t>(map.cols) * map.rows, 0.0);
  double total = 0;
  for (int y = 0; y < map.rows; ++y) {
    const float* m = map.ptr<float>(y);
    for (int x = 0; x < map.cols; ++x) total += m[x];
  }
  const bool flat = !(total > 1e-9);
  for (int y = 0; y < map.rows; ++y) {
    const float* m = map.ptr<float>(y);
    for (int x = 0; x < map.cols; ++x) {
      subject.salience[static_cast<std::size_t>(y) * map.cols + x] =
          flat ? 1.0 / (static_cast<double>(map.cols) * map.rows) : m[x] / total;
    }
  }
  return subject;
}

PhotoSubject FindSubject(const PictureSource& picture) {
  const SIZE p = picture.size();
  const std::int32_t longSide = std::max(p.cx, p.cy);
  if (longSide <= 0) return {};
  SIZE work = p;
  if (longSide > kWorkLongSide) {
    work = SIZE{std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{p.cx} * kWorkLongSide / longSide)),
                std::max<std::int32_t>(1, static_cast<std::int32_t>(std::int64_t{p.cy} * kWorkLongSide / longSide))};
  }
  CImage reduced;
  if (!reduced.Create(work.cx, work.cy, 24)) return {};
  picture.renderFast(reduced, work, POINT{0, 0});
  return FindSubjectInReduced(ReducedPicture{work, reduced.GetBits(), reduced.GetPitch()}, p);
}
