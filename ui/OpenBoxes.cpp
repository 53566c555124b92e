/*
 * Defines the box owner's singleton, whose instance pointer its destructor clears.
 */
#include "OpenBoxes.h"

JUCE_IMPLEMENT_SINGLETON (OpenBoxes)

OpenBoxes::~OpenBoxes()
{
    clearSingletonInstance();
}
