/*
 * Edits a square RGBA image in place until its counts of alpha 0 and alpha 255 pixels equal given
 * targets. match_reference writes the fixed pixels first, measures both counts, then corrects the
 * opaque count and after it the transparent count. Each correction ranks candidate pixels with
 * ranked and hands them to settle, which tries them one by one and keeps those that leave the
 * bounding boxes from shape_spans unchanged. The steps share the caller's buffer, so later ones
 * see earlier edits, and an error return can leave it already altered.
 */
#include "match_reference.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace {

// Bounding box of one shape, both ends inclusive. Equality looks at the box alone, so a shape may
// gain or lose pixels inside it and still compare equal.
struct Span {
  int first_column, last_column, first_row, last_row;
  bool operator==(const Span&) const = default;
};

// Reads and writes pixels of a square straight-alpha RGBA image.
class Image {
 public:
  // Keeps a reference to the caller's vector, which must outlive this object and hold size * size
  // * 4 bytes.
  Image(std::vector<std::uint8_t>& rgba, int size) : rgba_(rgba), size_(size) {}

  int size() const { return size_; }
  std::uint8_t* at(int column, int row) { return &rgba_[(std::size_t(row) * size_ + column) * 4]; }
  std::uint8_t alpha(int column, int row) const {
    return rgba_[(std::size_t(row) * size_ + column) * 4 + 3];
  }
  bool inside(int column, int row) const {
    return column >= 0 && row >= 0 && column < size_ && row < size_;
  }
  int count(std::uint8_t alpha_value) const {
    int total = 0;
    for (std::size_t i = 3; i < rgba_.size(); i += 4) total += rgba_[i] == alpha_value;
    return total;
  }

  // Calls `visit` for each of the eight neighbours inside the image.
  void for_neighbours(int column, int row, const std::function<void(int, int)>& visit) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx != 0 || dy != 0) && inside(column + dx, row + dy)) visit(column + dx, row + dy);
  }

  // The spans of the separate shapes (8-connected groups of visible pixels), in the order of
  // each shape's first pixel in row order.
  std::vector<Span> shape_spans() const {
    std::vector<bool> seen(std::size_t(size_) * size_);
    std::vector<Span> spans;
    for (int row = 0; row < size_; ++row) {
      for (int column = 0; column < size_; ++column) {
        if (alpha(column, row) == 0 || seen[row * size_ + column]) continue;
        Span span{column, column, row, row};
        std::vector<std::pair<int, int>> pending{{column, row}};
        // Marked when queued rather than when popped, so a pixel reached from several neighbours
        // enters the stack once.
        seen[row * size_ + column] = true;
        while (!pending.empty()) {
          const auto [x, y] = pending.back();
          pending.pop_back();
          span = {std::min(span.first_column, x), std::max(span.last_column, x),
                  std::min(span.first_row, y), std::max(span.last_row, y)};
          for_neighbours(x, y, [&](int nx, int ny) {
            if (alpha(nx, ny) != 0 && !seen[ny * size_ + nx]) {
              seen[ny * size_ + nx] = true;
              pending.emplace_back(nx, ny);
            }
          });
        }
        spans.push_back(span);
      }
    }
    return spans;
  }

 private:
  std::vector<std::uint8_t>& rgba_;
  int size_;
};

struct Candidate {
  int column, row;
  int rank;  // lower goes first
};

// Candidates in order of rank, ties in row order (stable sort over a row-order list).
std::vector<Candidate> ranked(const Image& image, const std::vector<TellingPixel>& fixed,
                              const std::function<std::optional<int>(int, int)>& rank_of) {
  std::vector<Candidate> candidates;
  for (int row = 0; row < image.size(); ++row) {
    for (int column = 0; column < image.size(); ++column) {
      const bool is_fixed = std::ranges::any_of(
          fixed, [&](const TellingPixel& p) { return p.column == column && p.row == row; });
      // Fixed pixels are never candidates, so settling cannot overwrite the values written at the
      // start.
      if (is_fixed) continue;
      if (const auto rank = rank_of(column, row)) candidates.push_back({column, row, *rank});
    }
  }
  std::ranges::stable_sort(candidates, {}, &Candidate::rank);
  return candidates;
}

// Applies `change` to candidates in order until `needed` changes have been kept; a change that
// alters the shapes' spans is undone. Records the kept changes in `settled`.
void settle(Image& image, const std::vector<Candidate>& candidates, int needed,
            const std::function<void(std::uint8_t*, int, int)>& change,
            std::vector<SettledPixel>& settled) {
  // The baseline is taken once: a kept change leaves the spans equal to it, so it stays right for
  // every later candidate.
  const std::vector<Span> shapes = image.shape_spans();
  int kept = 0;
  for (const Candidate& candidate : candidates) {
    if (kept == needed) break;
    std::uint8_t* pixel = image.at(candidate.column, candidate.row);
    const std::array<std::uint8_t, 4> before{pixel[0], pixel[1], pixel[2], pixel[3]};
    change(pixel, candidate.column, candidate.row);
    if (image.shape_spans() == shapes) {
      ++kept;
      settled.push_back({candidate.column, candidate.row, before[3], pixel[3]});
    } else {
      std::ranges::copy(before, pixel);
    }
  }
}

int non_opaque_neighbours(const Image& image, int column, int row) {
  int total = 0;
  image.for_neighbours(column, row, [&](int x, int y) { total += image.alpha(x, y) != 255; });
  return total;
}

}  // namespace

std::expected<std::vector<SettledPixel>, std::string> match_reference(
    std::vector<std::uint8_t>& rgba, int size, const ReferenceValues& reference, int max_settled) {
  Image image(rgba, size);
  const std::vector<TellingPixel> fixed(reference.telling_pixels.begin(),
                                        reference.telling_pixels.end());
  for (const TellingPixel& pixel : fixed) {
    if (!image.inside(pixel.column, pixel.row))
      return std::unexpected("telling pixel outside the image");
    std::ranges::copy(pixel.rgba, image.at(pixel.column, pixel.row));
  }

  // Measured after the fixed pixels are written, since those shift the counts too. A positive
  // visible_excess means too many visible pixels: 597 transparent against a target of 600 gives 3,
  // so three must be cleared.
  const int opaque_excess = image.count(255) - reference.fully_opaque;
  const int visible_excess = reference.fully_transparent - image.count(0);
  // Absolute values keep opposite errors from cancelling: 3 and -2 cost 5 changes.
  if (std::abs(opaque_excess) + std::abs(visible_excess) > max_settled) {
    return std::unexpected("the drawing is " + std::to_string(opaque_excess) +
                           " fully opaque and " + std::to_string(-visible_excess) +
                           " fully transparent pixels off the reference; retune its geometry");
  }

  std::vector<SettledPixel> settled;
  // This stage moves pixels between partial alpha and 255 and leaves alpha 0 alone, so
  // visible_excess is still valid for the next stage.
  if (opaque_excess > 0) {
    const auto candidates = ranked(image, fixed, [&](int x, int y) -> std::optional<int> {
      if (image.alpha(x, y) != 255) return std::nullopt;
      // Negated because ranked puts low values first: 5 non-opaque neighbours give -5, which goes
      // before -2.
      return -non_opaque_neighbours(image, x, y);
    });
    settle(
        image, candidates, opaque_excess, [](std::uint8_t* p, int, int) { p[3] = 254; }, settled);
  } else if (opaque_excess < 0) {
    const auto candidates = ranked(image, fixed, [&](int x, int y) -> std::optional<int> {
      const int alpha = image.alpha(x, y);
      if (alpha == 0 || alpha == 255) return std::nullopt;
      return 255 - alpha;
    });
    settle(
        image, candidates, -opaque_excess, [](std::uint8_t* p, int, int) { p[3] = 255; }, settled);
  }

  if (visible_excess > 0) {
    const auto candidates = ranked(image, fixed, [&](int x, int y) -> std::optional<int> {
      const int alpha = image.alpha(x, y);
      if (alpha == 0 || alpha == 255) return std::nullopt;
      return alpha;
    });
    // Clearing a pixel can shrink or split a shape; settle then restores it and tries the next
    // faintest one.
    settle(
        image, candidates, visible_excess,
        [](std::uint8_t* p, int, int) { std::ranges::fill(p, p + 4, 0); }, settled);
  } else if (visible_excess < 0) {
    // A new faint pixel takes the colour of its strongest neighbour.
    const auto strongest_neighbour = [&](int x, int y) {
      // Starts from the clear pixel itself. Ranking admitted only pixels with a visible neighbour,
      // so some neighbour beats its alpha of 0.
      std::pair<int, int> best{x, y};
      image.for_neighbours(x, y, [&](int nx, int ny) {
        if (image.alpha(nx, ny) > image.alpha(best.first, best.second)) best = {nx, ny};
      });
      return best;
    };
    const auto candidates = ranked(image, fixed, [&](int x, int y) -> std::optional<int> {
      if (image.alpha(x, y) != 0) return std::nullopt;
      int edge = 0;
      image.for_neighbours(x, y, [&](int nx, int ny) { edge += image.alpha(nx, ny); });
      if (edge == 0) return std::nullopt;
      // The stronger the surrounding alpha, the earlier the pixel: neighbours of 255 and 100 give
      // -355, ahead of a lone 255.
      return -edge;
    });
    settle(
        image, candidates, -visible_excess,
        [&](std::uint8_t* p, int x, int y) {
          const auto [nx, ny] = strongest_neighbour(x, y);
          std::copy_n(image.at(nx, ny), 3, p);
          // The smallest visible alpha, yet shape_spans counts it like any other, so a pixel that
          // widens a box or bridges two shapes is undone.
          p[3] = 1;
        },
        settled);
  }

  // settle stops without a signal when candidates run out, so counting again is what tells success
  // from failure.
  if (image.count(0) != reference.fully_transparent || image.count(255) != reference.fully_opaque)
    return std::unexpected("could not settle the pixel counts without changing the shapes");
  return settled;
}
