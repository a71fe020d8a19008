#pragma once

#include <cstdint>

#include <QString>

class CSwf;

// The holder of a class that generated movies define in their own script: a one-frame sprite labelled
// with the class name, whose init actions (written by the caller against the holder's id) define the
// class. Answers the holder's id; bReused is set when an identical holder was written earlier in this
// export, whose id is then answered and whose class the movie already has.
//
// The holder's frame ends with a plain ShowFrame tag, so that the code the timeline being written has
// collected for its own frame stays with that timeline.
uint16_t WriteClassHolderSprite(CSwf& swf, const QString& strClass, bool& bReused);

// strClass.prototype.addProperty(strName, getter, setter) in the code being written: the getter answers
// this.strMember.strName and the setter (a function of strParameter) stores its argument there; a
// read-only property gets null for its setter.
void WriteForwardingProperty(CSwf& swf, const QString& strClass, const QString& strMember,
                             const QString& strName, bool bReadOnly,
                             const QString& strParameter = QStringLiteral("v"));

// In the code being written: _global.strClass = function () {}, which then extends MovieClip.
void WriteEmptyMovieClipClass(CSwf& swf, const QString& strClass);
