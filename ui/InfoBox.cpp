#include "InfoBox.h"

namespace
{
    /** Owns the open boxes; whatever is still open at shutdown goes with the framework. */
    class OpenBoxes  : private juce::DeletedAtShutdown
    {
    public:
        ~OpenBoxes() override    { clearSingletonInstance(); }

        juce::OwnedArray<juce::AlertWindow> boxes;

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (OpenBoxes)
    };

    JUCE_IMPLEMENT_SINGLETON (OpenBoxes)
}

void InfoBox::show (const juce::String& title, const juce::String& message)
{
    auto* box = OpenBoxes::getInstance()->boxes.add (juce::LookAndFeel::getDefaultLookAndFeel()
        .createAlertWindow (title, message, TRANS ("OK"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::InfoIcon, 2, nullptr));

    // The buttons would end a modal state that this box never enters: they close it.
    for (auto* child : box->getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->onClick = [box]
            {
                box->setVisible (false);

                juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::AlertWindow> (box)]
                {
                    if (auto* instance = OpenBoxes::getInstanceWithoutCreating())
                        if (safe != nullptr)
                            instance->boxes.removeObject (safe.getComponent());
                });
            };
        }
    }

    if (! box->isOnDesktop())
        box->addToDesktop();

    box->setVisible (true);
    box->toFront (true);
}

int InfoBox::getNumOpen()
{
    auto* instance = OpenBoxes::getInstanceWithoutCreating();
    return instance != nullptr ? instance->boxes.size() : 0;
}
