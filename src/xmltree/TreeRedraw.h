#pragma once
// Redraw switched off for as long as the object lives, counted across every
// tree in the program, so nested long changes paint once, at the end.

class QWidget;

class TreeRedrawOff
{
public:
    explicit TreeRedrawOff(QWidget& tree);
    ~TreeRedrawOff();
    TreeRedrawOff(const TreeRedrawOff&) = delete;
    TreeRedrawOff& operator=(const TreeRedrawOff&) = delete;

    // How many are alive now.
    static int Nesting();

private:
    QWidget& m_tree;
};
