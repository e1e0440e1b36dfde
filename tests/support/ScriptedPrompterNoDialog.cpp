// Code without windows never runs a dialog: in its tests one is a failure.

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

int ScriptedPrompter::RunDialog(QDialog&)
{
    ADD_FAILURE() << "code without windows ran a dialog";
    return 0;
}
