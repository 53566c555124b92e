#pragma once

namespace zorta
{

/** Everything on the panel is laid out for a 510 pixel wide panel and scaled with the
    width. Positions given as a double are formed in double precision
    (inDoublePrecision), the others in single, each then truncated to a whole pixel.
*/
class PanelScale
{
public:
    explicit PanelScale (int width) : s ((float) (width / 510.0)) {}

    int operator() (float constant) const               { return (int) (s * constant); }
    int inDoublePrecision (double constant) const       { return (int) ((double) s * constant); }

private:
    float s;
};

} // namespace zorta
