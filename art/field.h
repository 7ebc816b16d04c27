// Signed distance to the edge of a shape, sampled finely: the artwork shades mouldings, bevels
// and shadows by how far a point lies inside or outside a shape, whatever its outline.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace palora::art {

class DistanceField {
public:
    // Samples `shape` (logical pixels) over `area` with `density` samples a logical pixel.
    DistanceField(const QPainterPath &shape, const QRectF &area, int density);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int density() const { return m_density; }

    // Distance in logical pixels at sample (column, row): positive inside, negative outside;
    // samples off the grid count as far outside.
    double at(int column, int row) const;
    // The unit direction toward the nearest edge (outward), from the field's slope.
    QPointF outward(int column, int row) const;

private:
    int m_columns = 0;
    int m_rows = 0;
    int m_density = 1;
    std::vector<float> m_distance;
};

} // namespace palora::art
