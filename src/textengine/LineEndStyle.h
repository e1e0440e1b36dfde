#pragma once
// How a buffer ends its lines when it saves them.

enum LineEndStyle { LineEndCrLf = 0, LineEndLf = 1, LineEndCr = 2 };
