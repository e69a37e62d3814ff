#pragma once
// Clip art for the clip-art dialog's tests, made with our movie builder:
// each clip a 100 by 100 movie filled with one colour.
#include <QColor>
#include <QString>

namespace lumivox::test {

// Writes one clip.
void WriteClip(const QString& FileName, QColor Color);

// Lays out Folder/resources/ with the category "Animals" holding Clips clips
// (clip1.swf ...), an empty category "Empty" and a plain file "readme.txt"
// directly in resources/.
void LayOutClipart(const QString& ProgramFolder, int Clips);

// The colour of clip I (from 0) of LayOutClipart.
QColor ClipColor(int I);

}  // namespace lumivox::test
