/*
 * Turns an outline into a grid of signed distances. The constructor rasterises the shape, sorts
 * the samples into inside and outside, and calls SquaredDistances once toward each set. That
 * function runs Transform1d down the columns and then along the rows. The two results are merged
 * into m_distance, in logical pixels, which at() reads and outward() differentiates; neither
 * changes it.
 */
#include "art/field.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>

namespace palora::art {

namespace {

// Marks "no feature here". Transform1d skips such entries instead of calculating with them, and
// writes exactly this value for an empty line, so the row pass can recognise columns that found
// nothing.
constexpr double Far = 1e20;

// Squared distance transform of one line (Felzenszwalb and Huttenlocher): d[i] = min over j of
// (i − j)² + f[j]. Lines without any feature stay Far.
void Transform1d(const std::vector<double> &f, std::vector<double> &d, std::vector<int> &v,
                 std::vector<double> &z) {
    // Keeps the lower envelope of the parabolas (i - j)² + f[j]: v holds their positions and z the
    // places where each takes over, so z needs one entry more than f. For f = {0, Far, Far, 0} the
    // parabolas at 0 and 3 cross at 9 / 6 = 1.5, which gives d = {0, 1, 1, 0}.
    const int n = static_cast<int>(f.size());
    const auto F = [&f](int i) { return f[static_cast<std::size_t>(i)]; };
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (F(q) >= Far)
            continue;
        double s = -std::numeric_limits<double>::infinity();
        while (k >= 0) {
            const int p = v[static_cast<std::size_t>(k)];
            // Where the parabolas of q and p cross; q is always greater than p, so the divisor is
            // positive. If the crossing is not beyond the start of p's stretch, p is hidden
            // everywhere and is dropped.
            s = ((F(q) + double(q) * q) - (F(p) + double(p) * p)) / (2.0 * q - 2.0 * p);
            if (s > z[static_cast<std::size_t>(k)])
                break;
            --k;
        }
        if (k < 0)
            s = -std::numeric_limits<double>::infinity();
        ++k;
        v[static_cast<std::size_t>(k)] = q;
        z[static_cast<std::size_t>(k)] = s;
        // The closing infinity also stops the search in the second loop, so j never runs past the
        // last parabola.
        z[static_cast<std::size_t>(k) + 1] = std::numeric_limits<double>::infinity();
    }
    if (k < 0) {
        std::fill(d.begin(), d.end(), Far);
        return;
    }
    int j = 0;
    for (int q = 0; q < n; ++q) {
        while (z[static_cast<std::size_t>(j) + 1] < q)
            ++j;
        const int p = v[static_cast<std::size_t>(j)];
        d[static_cast<std::size_t>(q)] = double(q - p) * (q - p) + F(p);
    }
}

// Squared distance from every sample to the nearest sample where `feature` holds.
std::vector<double> SquaredDistances(const std::vector<bool> &feature, int columns, int rows) {
    std::vector<double> grid(feature.size());
    for (std::size_t i = 0; i < feature.size(); ++i)
        grid[i] = feature[i] ? 0.0 : Far;
    // The work arrays are sized for the longer side, so v and z serve both passes; f and d are cut
    // to the line length each time because Transform1d takes n from f.
    const int longest = std::max(columns, rows);
    std::vector<double> f(static_cast<std::size_t>(longest)), d(f.size());
    std::vector<int> v(f.size());
    std::vector<double> z(f.size() + 1);
    for (int x = 0; x < columns; ++x) {
        f.resize(static_cast<std::size_t>(rows));
        d.resize(f.size());
        for (int y = 0; y < rows; ++y)
            f[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y) * columns + x];
        Transform1d(f, d, v, z);
        for (int y = 0; y < rows; ++y)
            grid[static_cast<std::size_t>(y) * columns + x] = d[static_cast<std::size_t>(y)];
    }
    for (int y = 0; y < rows; ++y) {
        // The row pass starts from the squared column distances; as dx² and dy² simply add, the
        // result is the true squared distance in the plane.
        f.assign(grid.begin() + static_cast<std::ptrdiff_t>(y) * columns,
                 grid.begin() + static_cast<std::ptrdiff_t>(y + 1) * columns);
        d.resize(f.size());
        Transform1d(f, d, v, z);
        std::copy(d.begin(), d.end(), grid.begin() + static_cast<std::ptrdiff_t>(y) * columns);
    }
    return grid;
}

} // namespace

DistanceField::DistanceField(const QPainterPath &shape, const QRectF &area, int density)
    : m_columns(static_cast<int>(std::ceil(area.width() * density))),
      m_rows(static_cast<int>(std::ceil(area.height() * density))), m_density(density) {
    QImage raster(m_columns, m_rows, QImage::Format_Grayscale8);
    raster.fill(0);
    {
        QPainter painter(&raster);
        painter.scale(density, density);
        // Given after the scale, so the shift is in logical pixels and the area's top-left corner
        // lands on sample (0, 0).
        painter.translate(-area.topLeft());
        painter.fillPath(shape, Qt::white);
    }
    std::vector<bool> inside(static_cast<std::size_t>(m_columns) * m_rows);
    for (int y = 0; y < m_rows; ++y) {
        const uchar *line = raster.constScanLine(y);
        for (int x = 0; x < m_columns; ++x)
            inside[static_cast<std::size_t>(y) * m_columns + x] = line[x] >= 128;
    }
    std::vector<bool> outside(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i)
        outside[i] = !inside[i];
    const std::vector<double> toOutside = SquaredDistances(outside, m_columns, m_rows);
    const std::vector<double> toInside = SquaredDistances(inside, m_columns, m_rows);
    m_distance.resize(inside.size());
    // The edge lies half a sample beyond the last sample on its side.
    for (std::size_t i = 0; i < inside.size(); ++i) {
        // The nearest sample of the other kind is at least 1 away, so samples beside the edge get
        // +0.5 and -0.5; at density 4 that is 0.125 logical pixels either way.
        const double samples =
            inside[i] ? std::sqrt(toOutside[i]) - 0.5 : -(std::sqrt(toInside[i]) - 0.5);
        m_distance[i] = static_cast<float>(samples / density);
    }
}

double DistanceField::at(int column, int row) const {
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return -1e6;
    return m_distance[static_cast<std::size_t>(row) * m_columns + column];
}

QPointF DistanceField::outward(int column, int row) const {
    // Clamping keeps the off-grid value -1e6 out of the differences, which would otherwise swamp
    // the slope at the border.
    const auto clampedAt = [this](int x, int y) {
        return at(std::clamp(x, 0, m_columns - 1), std::clamp(y, 0, m_rows - 1));
    };
    const double dx = clampedAt(column + 1, row) - clampedAt(column - 1, row);
    const double dy = clampedAt(column, row + 1) - clampedAt(column, row - 1);
    const double length = std::hypot(dx, dy);
    // Where the neighbours balance, as on a centre ridge, there is no direction and callers get a
    // zero vector.
    if (length < 1e-9)
        return {0, 0};
    return {-dx / length, -dy / length};
}

} // namespace palora::art
