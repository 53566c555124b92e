#pragma once

#include "ui/Panel.h"

namespace zorta::test
{

/** Whether the panel takes a drag of paths while it stops: a file is dropped, the panel
    is told to stop before its timer could see the run end (the run is the panel's until
    then, however fast it is), and the drag is asked then. The run is then let to end.
*/
inline bool takesADragWhileStopping (Panel& panel, const juce::StringArray& paths)
{
    panel.drop ({ panel.scratch.write ("a.xml", bank (program ("A", ""))) });

    bool stopped = false;
    panel.converter->stopThen ([&stopped] { stopped = true; });
    auto taken = panel.converter->isInterestedInFileDrag (paths);
    panel.waitForTheEnd();
    return taken;
}

} // namespace zorta::test
