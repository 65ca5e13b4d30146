#include "draw_ring.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace {

// Geometry on a 32-unit canvas, scaled to the requested size. The ring is drawn in "ring space":
// a circle about the centre, stretched a little in height on the canvas.
constexpr double kCentreX = 16.0;
constexpr double kCentreY = 16.0;
constexpr double kStretchY = 1.04;  // the ring is slightly taller than wide
constexpr double kOuter = 11.9;     // outer edge of the band
constexpr double kFadeStart = 2.6;  // where the inner face has faded out to nothing
// Between these radii the metal is fully solid; inside it the band's inner face fades towards
// the hole, outside it the outer rim thins a little.
constexpr double kSolidInner = 9.8;
constexpr double kSolidOuter = 10.8;
constexpr double kCrest = (kSolidInner + kSolidOuter) / 2;
constexpr double kRimAlpha = 0.92;
// Partway down the inner face the metal is barely there: most of the face is a faint glow, so
// the ring's inside stays clear to the eye.
constexpr double kFaceMid = 7.0;
constexpr double kFaceMidAlpha = 0.05;
constexpr double kBallX = 7.0;
constexpr double kBallY = 17.0;  // a little below the middle
constexpr double kBallRadius = 1.85;
constexpr double kBallAlpha = 0.71;
// The opening around the ball, as angles in ring space from the ball's direction to the band's
// ends: wide enough that a clear pixel stays between the ball and each end. Small sizes need a
// wider opening for that, as edge pixels blur over more of the picture.
struct Opening {
  double above;
  double below;
};
Opening opening_for(int size) { return size >= 32 ? Opening{0.42, 0.46} : Opening{0.80, 0.92}; }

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

// Maps ring space onto the canvas: the ring's circle becomes the slightly taller ellipse.
void enter_ring_space(cairo_t* cr) {
  cairo_translate(cr, kCentreX, kCentreY);
  cairo_scale(cr, 1.0, kStretchY);
  cairo_translate(cr, -kCentreX, -kCentreY);
}

// The ball's direction from the centre, in ring space.
double ball_angle() { return std::atan2((kBallY - kCentreY) / kStretchY, kBallX - kCentreX); }

// The band from the faded-out inner radius to the outer edge, less the opening.
void band_path(cairo_t* cr, Opening opening) {
  const double gap_centre = ball_angle();
  cairo_new_path(cr);
  cairo_set_line_width(cr, kOuter - kFadeStart);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Cairo angles grow clockwise on screen: the arc runs from the upper end over the top and
  // right round to the lower end.
  cairo_arc(cr, kCentreX, kCentreY, (kOuter + kFadeStart) / 2, gap_centre + opening.above,
            gap_centre + 2 * std::numbers::pi - opening.below);
}

// Base metal: deep brown at the lower left through to amber gold at the upper right.
void paint_ring_body(cairo_t* cr, Opening opening) {
  const Pattern body(cairo_pattern_create_linear(5, 22, 27, 10));
  add_stop(body.get(), 0.00, kDeepBrown);
  add_stop(body.get(), 0.28, kBronze);
  add_stop(body.get(), 0.58, kOldGold);
  add_stop(body.get(), 0.82, kAmber);
  add_stop(body.get(), 1.00, kPaleGold);
  band_path(cr, opening);
  cairo_set_source(cr, body.get());
  cairo_stroke(cr);
}

// Shading across the band (a lit inner face, a dark groove along the solid crest, a shaded outer
// rim) and a bright highlight on the upper right. Painted ATOP, so the ring keeps its outline.
void paint_ring_gloss(cairo_t* cr) {
  const Pattern tube(
      cairo_pattern_create_radial(kCentreX, kCentreY, kFadeStart, kCentreX, kCentreY, kOuter));
  const auto at = [](double radius) { return (radius - kFadeStart) / (kOuter - kFadeStart); };
  add_stop(tube.get(), 0.00, rgb(255, 236, 180), 0.10);
  add_stop(tube.get(), at(kSolidInner), rgb(0, 0, 0), 0.25);
  add_stop(tube.get(), at(kCrest), rgb(0, 0, 0), 0.60);
  add_stop(tube.get(), at(kSolidOuter), rgb(0, 0, 0), 0.45);
  add_stop(tube.get(), 1.00, rgb(0, 0, 0), 0.35);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_source(cr, tube.get());
  cairo_paint(cr);

  const double spot_angle = -std::numbers::pi / 4;
  const double spot_radius = kCrest;
  const double spot_x = kCentreX + spot_radius * std::cos(spot_angle);
  const double spot_y = kCentreY + spot_radius * std::sin(spot_angle);
  const Pattern spot(cairo_pattern_create_radial(spot_x, spot_y, 0, spot_x, spot_y, 6.5));
  add_stop(spot.get(), 0.0, rgb(255, 246, 214), 0.85);
  add_stop(spot.get(), 0.4, rgb(255, 222, 140), 0.35);
  add_stop(spot.get(), 1.0, rgb(255, 222, 140), 0.0);
  cairo_set_source(cr, spot.get());
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// How solid the band is across its width: the inner face fades out towards the hole, the
// middle is solid metal, the outer rim a shade thinner. Used as the ring's mask.
Pattern band_alpha() {
  Pattern profile(
      cairo_pattern_create_radial(kCentreX, kCentreY, kFadeStart, kCentreX, kCentreY, kOuter));
  const auto at = [](double radius) { return (radius - kFadeStart) / (kOuter - kFadeStart); };
  cairo_pattern_add_color_stop_rgba(profile.get(), 0.0, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(profile.get(), at(kFaceMid), 0, 0, 0, kFaceMidAlpha);
  cairo_pattern_add_color_stop_rgba(profile.get(), at(kSolidInner), 0, 0, 0, 1.0);
  cairo_pattern_add_color_stop_rgba(profile.get(), at(kSolidOuter), 0, 0, 0, 1.0);
  cairo_pattern_add_color_stop_rgba(profile.get(), 1.0, 0, 0, 0, kRimAlpha);
  return profile;
}

// The ring, drawn whole in a group and then laid on the canvas through its alpha profile.
void paint_ring(cairo_t* cr, Opening opening) {
  cairo_save(cr);
  enter_ring_space(cr);
  cairo_push_group(cr);
  paint_ring_body(cr, opening);
  paint_ring_gloss(cr);
  cairo_pop_group_to_source(cr);
  const Pattern profile = band_alpha();
  cairo_mask(cr, profile.get());
  cairo_restore(cr);
}

// The ball: a gold bead lit from the upper right, a little translucent like the ring's faces.
void paint_ball(cairo_t* cr) {
  const Pattern sphere(
      cairo_pattern_create_radial(kBallX + 0.7, kBallY - 0.7, 0.1, kBallX, kBallY, kBallRadius));
  add_stop(sphere.get(), 0.00, rgb(255, 236, 170));
  add_stop(sphere.get(), 0.55, rgb(216, 147, 31));
  add_stop(sphere.get(), 1.00, rgb(112, 70, 12));
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, kBallX, kBallY, kBallRadius, 0, 2 * std::numbers::pi);
  cairo_clip(cr);
  cairo_set_source(cr, sphere.get());
  cairo_paint_with_alpha(cr, kBallAlpha);
  cairo_restore(cr);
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
  paint_ring(cr.get(), opening_for(size));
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
