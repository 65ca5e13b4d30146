#include "draw_ring.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace {

// Geometry on a 32-unit canvas, scaled to the requested size.
constexpr double kCentreX = 16.0;
constexpr double kCentreY = 16.0;
constexpr double kRadius = 9.9;     // centre line of the ring's band
constexpr double kThickness = 4.4;  // width of the band
constexpr double kBallX = 6.8;
constexpr double kBallY = 16.9;  // a little below the middle
constexpr double kBallRadius = 1.9;
// The opening around the ball, as angles from the ball's direction to the rounded ends: wide
// enough that a clear pixel stays between the ball and each end. Small sizes need a wider
// opening for that, as edge pixels blur over more of the picture.
struct Opening {
  double above;
  double below;
};
Opening opening_for(int size) { return size >= 32 ? Opening{0.54, 0.66} : Opening{0.80, 0.92}; }

struct Rgb {
  double r, g, b;
};
constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

constexpr Rgb kDeepBrown = rgb(33, 19, 2);
constexpr Rgb kBronze = rgb(96, 60, 13);
constexpr Rgb kOldGold = rgb(160, 106, 24);
constexpr Rgb kAmber = rgb(200, 135, 31);
constexpr Rgb kPaleGold = rgb(240, 196, 98);

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDeleter {
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

void add_stop(cairo_pattern_t* pattern, double offset, Rgb colour, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, colour.r, colour.g, colour.b, alpha);
}

double ball_angle() { return std::atan2(kBallY - kCentreY, kBallX - kCentreX); }

void ring_path(cairo_t* cr, Opening opening) {
  const double gap_centre = ball_angle();
  cairo_new_path(cr);
  // Cairo angles grow clockwise on screen: the arc runs from the upper end over the top and
  // right round to the lower end.
  cairo_arc(cr, kCentreX, kCentreY, kRadius, gap_centre + opening.above,
            gap_centre + 2 * std::numbers::pi - opening.below);
}

// Base metal: deep brown at the lower left through to amber gold at the upper right.
void paint_ring_body(cairo_t* cr, Opening opening) {
  const Pattern body(cairo_pattern_create_linear(8, 24, 25, 7));
  add_stop(body.get(), 0.00, kDeepBrown);
  add_stop(body.get(), 0.28, kBronze);
  add_stop(body.get(), 0.58, kOldGold);
  add_stop(body.get(), 0.82, kAmber);
  add_stop(body.get(), 1.00, kPaleGold);
  ring_path(cr, opening);
  cairo_set_line_width(cr, kThickness);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source(cr, body.get());
  cairo_stroke(cr);
}

// Tube shading across the band (dark edges, a light crest) and a bright highlight on the upper
// right. Painted ATOP, so the ring keeps its own outline and alpha.
void paint_ring_gloss(cairo_t* cr) {
  const double inner = kRadius - kThickness / 2;
  const double outer = kRadius + kThickness / 2;
  const Pattern tube(
      cairo_pattern_create_radial(kCentreX, kCentreY, inner, kCentreX, kCentreY, outer));
  add_stop(tube.get(), 0.00, rgb(0, 0, 0), 0.45);
  add_stop(tube.get(), 0.35, rgb(255, 236, 180), 0.10);
  add_stop(tube.get(), 0.50, rgb(255, 236, 180), 0.22);
  add_stop(tube.get(), 0.70, rgb(0, 0, 0), 0.0);
  add_stop(tube.get(), 1.00, rgb(0, 0, 0), 0.40);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_source(cr, tube.get());
  cairo_paint(cr);

  const double spot_angle = -std::numbers::pi / 4;
  const double spot_x = kCentreX + kRadius * std::cos(spot_angle);
  const double spot_y = kCentreY + kRadius * std::sin(spot_angle);
  const Pattern spot(cairo_pattern_create_radial(spot_x, spot_y, 0, spot_x, spot_y, 6.5));
  add_stop(spot.get(), 0.0, rgb(255, 246, 214), 0.85);
  add_stop(spot.get(), 0.4, rgb(255, 222, 140), 0.35);
  add_stop(spot.get(), 1.0, rgb(255, 222, 140), 0.0);
  cairo_set_source(cr, spot.get());
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The ball: a gold sphere lit from the upper right.
void paint_ball(cairo_t* cr) {
  const Pattern sphere(
      cairo_pattern_create_radial(kBallX + 0.7, kBallY - 0.7, 0.1, kBallX, kBallY, kBallRadius));
  add_stop(sphere.get(), 0.00, rgb(255, 236, 170));
  add_stop(sphere.get(), 0.35, kAmber);
  add_stop(sphere.get(), 1.00, rgb(112, 70, 12));
  cairo_new_path(cr);
  cairo_arc(cr, kBallX, kBallY, kBallRadius, 0, 2 * std::numbers::pi);
  cairo_set_source(cr, sphere.get());
  cairo_fill(cr);
}

std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  return static_cast<std::uint8_t>(
      std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

std::vector<std::uint8_t> draw_ring_rgba(int size) {
  const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  const Context cr(cairo_create(surface.get()));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo");
  cairo_scale(cr.get(), size / 32.0, size / 32.0);
  paint_ring_body(cr.get(), opening_for(size));
  paint_ring_gloss(cr.get());
  paint_ball(cr.get());
  cairo_surface_flush(surface.get());

  // Cairo keeps premultiplied ARGB in native-endian 32-bit words.
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < size; ++x) {
      const std::uint32_t argb = row[x];
      const std::uint32_t alpha = argb >> 24;
      if (alpha == 0) {
        rgba.insert(rgba.end(), {0, 0, 0, 0});
        continue;
      }
      rgba.insert(
          rgba.end(),
          {unpremultiply((argb >> 16) & 0xFF, alpha), unpremultiply((argb >> 8) & 0xFF, alpha),
           unpremultiply(argb & 0xFF, alpha), static_cast<std::uint8_t>(alpha)});
    }
  }
  return rgba;
}
