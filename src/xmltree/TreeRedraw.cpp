/*
 * Counts live guards in one number; the guard that brings it to zero switches updates on.
 */
#include "xmltree/TreeRedraw.h"

#include <QWidget>

namespace {
int nesting = 0;
}

TreeRedrawOff::TreeRedrawOff(QWidget& tree) : m_tree(tree)
{
    ++nesting;
    m_tree.setUpdatesEnabled(false);
}

TreeRedrawOff::~TreeRedrawOff()
{
    if (--nesting == 0)
        m_tree.setUpdatesEnabled(true);
}

int TreeRedrawOff::Nesting()
{
    return nesting;
}
