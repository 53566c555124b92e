#pragma once

#include "Converter.h"

namespace zorta
{

/** The panel's busy display for as long as it exists. */
class BusyWhileConverting
{
public:
    explicit BusyWhileConverting (Converter& c) : converter (c)     { notify (true); }
    ~BusyWhileConverting()                                           { notify (false); }

private:
    void notify (bool busy)
    {
        if (converter.showBusy != nullptr)
            converter.showBusy (busy);
    }

    Converter& converter;

    JUCE_DECLARE_NON_COPYABLE (BusyWhileConverting)
};

} // namespace zorta
