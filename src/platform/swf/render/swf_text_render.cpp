// Text: static text from its glyph records, text fields laid out line by line
// with the embedded glyphs of their font, or with a device font when the field
// has none. Glyphs are drawn as shapes, coloured by a colour transform.

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "avm1_text.h"
#include "display_object.h"
#include "swf_renderer.h"

namespace quellwin::swf {
namespace {

constexpr double kGutter = 40;  // twips between a field's edge and its text

// Glyphs are filled black; this turns black into `c`.
ColorTransform Colorize(Rgba c) {
  ColorTransform cx;
  cx.r_mult = cx.g_mult = cx.b_mult = 0;
  cx.a_mult = c.a / 255.0;
  cx.r_add = c.r;
  cx.g_add = c.g;
  cx.b_add = c.b;
  return cx;
}

std::vector<std::string> Lines(const std::string& text, bool multiline) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!multiline) {
        continue;
      }
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// The code points of a UTF-8 line; stray bytes stand for themselves.
std::vector<std::uint32_t> CodePoints(const std::string& line) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < line.size();) {
    auto c = static_cast<unsigned char>(line[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
    if (i + extra >= line.size() + (extra == 0 ? 1 : 0)) {
      extra = 0;
      code = c;
    }
    for (int k = 1; k <= extra; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    }
    out.push_back(code);
    i += 1 + extra;
  }
  return out;
}

QColor ToColor(Rgba c, const ColorTransform& cx) {
  Rgba t = cx.Apply(c);
  return QColor(t.r, t.g, t.b, t.a);
}

// A field's background and border. Where the field is not turned, they are
// laid on whole pixels as the reference lays them: the border's top and left
// lines run the full width and height, the right and bottom ones stop a
// pixel short of the corner they share.
void DrawFieldBox(QPainter& painter, const EditTextObject& edit, const QRectF& box, const Matrix& m,
                  const ColorTransform& cx) {
  painter.save();
  if (m.b == 0 && m.c == 0) {
    // The corner is rounded half to even, and the size apart from it.
    QRectF device = QTransform(m.a, 0, 0, m.d, m.tx, m.ty).mapRect(box);
    int left = static_cast<int>(std::lrint(device.left()));
    int top = static_cast<int>(std::lrint(device.top()));
    int right = left + static_cast<int>(std::lrint(device.width()));
    int bottom = top + static_cast<int>(std::lrint(device.height()));
    painter.setTransform(QTransform());
    if (edit.background) {
      // The fill covers the box's pixels; a border then runs on its last ones.
      painter.fillRect(QRect(left, top, right - left, bottom - top),
                       ToColor(edit.background_color, cx));
    }
    if (edit.border) {
      QColor line = ToColor(edit.border_color, cx);
      painter.fillRect(QRect(QPoint(left, top), QPoint(right, top)), line);
      painter.fillRect(QRect(QPoint(left, top), QPoint(left, bottom)), line);
      painter.fillRect(QRect(QPoint(right, top), QPoint(right, bottom - 1)), line);
      painter.fillRect(QRect(QPoint(left, bottom), QPoint(right - 1, bottom)), line);
    }
    painter.restore();
    return;
  }
  painter.setTransform(QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty));
  if (edit.background) {
    painter.fillRect(box, ToColor(edit.background_color, cx));
  }
  if (edit.border) {
    QPen pen(ToColor(edit.border_color, cx), 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }
  painter.restore();
}

}  // namespace

void Renderer::DrawStaticText(QPainter& painter, DrawContext& ctx, const StaticTextObject& text,
                              const Matrix& m, const ColorTransform& cx) {
  const SwfMovie* movie = cached_movie_.get();
  if (movie == nullptr || !text.def) {
    return;
  }
  Matrix base = m * text.def->matrix;
  for (const TextRecord& record : text.def->records) {
    const FontDef* font = movie->FindFont(record.font);
    if (font == nullptr) {
      continue;
    }
    double scale = record.height / font->em_units;
    ColorTransform colour = cx * Colorize(record.color);
    double x = record.x;
    for (const GlyphEntry& glyph : record.glyphs) {
      if (const ShapeDef* shape = font->Glyph(glyph.index)) {
        DrawShape(painter, ctx, *shape, base * Matrix{scale, 0, 0, scale, x, record.y}, colour);
      }
      x += glyph.advance;
    }
  }
}

void Renderer::DrawEditText(QPainter& painter, DrawContext& ctx, const EditTextObject& edit,
                            const Matrix& on_stage, const ColorTransform& cx) {
  const SwfMovie* movie = cached_movie_.get();
  if (movie == nullptr || !edit.def) {
    return;
  }
  const EditTextDef& def = *edit.def;
  // A field in a device font stays square to the stage: turned or sheared a
  // little it is drawn unturned, flipped or turned further not at all, box
  // included.
  Matrix m = on_stage;
  if (!def.use_outlines) {
    constexpr double kSlant = 0.414;  // tan of an eighth of a right angle
    if (m.a <= 0 || m.d <= 0 || std::abs(m.b) >= kSlant * m.a || std::abs(m.c) >= kSlant * m.d) {
      return;
    }
    m.b = m.c = 0;
  }
  QRectF box(def.bounds.x_min, def.bounds.y_min, def.bounds.width(), def.bounds.height());
  if (edit.background || edit.border) {
    DrawFieldBox(painter, edit, box, m, cx);
  }
  std::vector<std::string> lines = Lines(edit.text, def.multiline || def.word_wrap);
  // The font the field's format names, where it draws with outlines.
  const FontDef* font = FieldFont(movie, edit);
  double left = def.bounds.x_min + kGutter + def.left_margin;
  double right = def.bounds.x_max - kGutter - def.right_margin;
  if (font != nullptr && !font->glyphs.empty()) {
    double scale = def.height / font->em_units;
    double ascent = font->ascent > 0 ? font->ascent * scale : def.height * 0.8;
    double descent = font->descent > 0 ? font->descent * scale : def.height * 0.2;
    double y = def.bounds.y_min + kGutter + ascent;
    ColorTransform colour = cx * Colorize(edit.text_color);
    for (const std::string& line : lines) {
      std::vector<std::uint32_t> codes = CodePoints(line);
      std::vector<std::pair<const ShapeDef*, double>> placed;
      double width = 0;
      for (std::uint32_t code : codes) {
        auto it = font->glyph_of_code.find(static_cast<std::uint16_t>(code));
        if (it == font->glyph_of_code.end()) {
          continue;
        }
        // Whole twips a glyph, as the field measures its text.
        double advance =
            it->second < font->advances.size()
                ? std::floor(font->advances[it->second] * scale) + edit.format.letter_spacing * 20
                : def.height * 0.5;
        placed.emplace_back(font->Glyph(it->second), width);
        width += advance;
      }
      double x = def.align == TextAlign::Right ? right - width
                 : def.align == TextAlign::Center
                     ? (left + right - width) / 2
                     : left + (&line == &lines.front() ? def.indent : 0);
      for (const auto& [shape, offset] : placed) {
        if (shape != nullptr) {
          DrawShape(painter, ctx, *shape, m * Matrix{scale, 0, 0, scale, x + offset, y}, colour);
        }
      }
      y += ascent + descent + def.leading;
    }
    return;
  }
  // A device font: the system's sans serif at the field's size.
  painter.save();
  painter.setTransform(QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty));
  painter.setClipRect(box, Qt::IntersectClip);
  QFont qfont(QStringLiteral("Noto Sans"));
  qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(def.height))));
  painter.setFont(qfont);
  painter.setPen(ToColor(edit.text_color, cx));
  double ascent = def.height * 0.9, line_height = def.height * 1.15 + def.leading;
  double y = def.bounds.y_min + kGutter + ascent;
  for (const std::string& line : lines) {
    QString qline = QString::fromUtf8(line.c_str(), static_cast<qsizetype>(line.size()));
    double width = painter.fontMetrics().horizontalAdvance(qline);
    double x = def.align == TextAlign::Right    ? right - width
               : def.align == TextAlign::Center ? (left + right - width) / 2
                                                : left;
    painter.drawText(QPointF(x, y), qline);
    y += line_height;
  }
  painter.restore();
  ctx.painted = true;
}

void Renderer::SurveyText(const DisplayObject& object) {
  const SwfMovie* movie = cached_movie_.get();
  if (movie == nullptr) {
    return;
  }
  auto warm = [this](const FontDef* font) {
    if (font != nullptr) {
      for (const auto& glyph : font->glyphs) {
        Paths(*glyph);
      }
    }
  };
  if (object.kind() == ObjectKind::Text) {
    if (const auto& def = static_cast<const StaticTextObject&>(object).def) {
      for (const TextRecord& record : def->records) {
        warm(movie->FindFont(record.font));
      }
    }
  } else if (object.kind() == ObjectKind::EditText) {
    if (const auto& def = static_cast<const EditTextObject&>(object).def) {
      warm(movie->FindFont(def->font));
    }
  }
}

}  // namespace quellwin::swf
