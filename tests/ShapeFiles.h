/*
 * Builds preset texts of many awkward shapes at a requested size. Each entry of shapes() joins a
 * head, a repeated unit and a tail through filled(). The heads and tails are cut from the texts of
 * bank() and program() at a marker character, so what a head leaves open its matching tail closes.
 * Not every shape is well formed: some are meant to break the rules of XML.
 */
#pragma once

#include "TestSupport.h"

#include <functional>
#include <vector>

namespace zorta::test
{

/** A shape of preset file that a crafted or unusual file can take, made at any size. */
struct Shape
{
    const char* name;
    std::function<juce::String (size_t bytes)> make;
};

/** head, then unit repeated until the text holds about bytes bytes, then tail. */
inline juce::String filled (size_t bytes, const juce::String& head, const std::function<juce::String (size_t)>& unit,
                            const juce::String& tail)
{
    juce::MemoryOutputStream out (bytes + 1024);
    out << head;

    // The tail's size is counted in advance, so the result overshoots by less than one unit. With
    // bytes 100, a head of 20, a tail of 10 and units of 30, three units are written and the text
    // holds 120. A head and tail that already reach bytes get no unit. A unit that stays empty
    // would never end the loop.
    for (size_t i = 0; out.getDataSize() + tail.getNumBytesAsUTF8() < bytes; ++i)
        out << unit (i);

    out << tail;
    return out.toUTF8();
}

inline std::function<juce::String (size_t)> same (const juce::String& unit)
{
    // The unit is captured by value, because the function outlives the argument it was made from.
    return [unit] (size_t) { return unit; };
}

/** A bank's text up to where its first program's name value begins, and after it. */
inline juce::String bankHead()   { return bank ("\x01").upToFirstOccurrenceOf ("\x01", false, false); }
// The \x01 marker takes the place of the whole program list and occurs nowhere else in the bank,
// so programs put between the two halves give a complete document.
inline juce::String bankTail()   { return bank ("\x01").fromFirstOccurrenceOf ("\x01", false, false); }

inline juce::String programHead (const juce::String& name = "P")
{
    // Ends just inside the opened parameters element. The name must not hold \x01, or the cut
    // would fall there instead.
    return program (name, "\x01").upToFirstOccurrenceOf ("\x01", false, false);
}

inline juce::String programTail()   { return program ("P", "\x01").fromFirstOccurrenceOf ("\x01", false, false); }

/** Inside one program's parameters element. */
inline juce::String inParameters (size_t bytes, const std::function<juce::String (size_t)>& unit)
{
    return filled (bytes, bankHead() + programHead(), unit, programTail() + bankTail());
}

/** A name of six letters for each number, in decreasing order as i grows. */
inline juce::String decreasingName (size_t i)
{
    juce::String name;

    // Writes the low six hexadecimal digits with the letters a to p, lowest digit first, each put
    // in front: 0 gives pppppp, 1 gives pppppo, 16 gives ppppop. Names repeat after 16,777,216
    // numbers.
    for (size_t n = 0xffffff - i, k = 0; k < 6; ++k, n /= 16)
        name = juce::String::charToString ((juce::juce_wchar) ('a' + (n % 16))) + name;

    return name;
}

inline const std::vector<Shape>& shapes()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Shape> all
    {
        { "one program with a very long name", [] (size_t bytes) {
            return filled (bytes, bankHead() + "    <program><name value=\"", same ("abcdefghij"),
                           "\"/></program>\n" + bankTail()); } },
        { "a name value made of &amp;", [] (size_t bytes) {
            return filled (bytes, bankHead() + "    <program><name value=\"", same ("&amp;"),
                           "\"/></program>\n" + bankTail()); } },
        { "names at the reference limit", [] (size_t bytes) {
            return filled (bytes, bankHead(), same (program (juce::String::repeatedString ("&amp;", 256), "")), bankTail()); } },
        { "one long name with references at the limit", [] (size_t bytes) {
            // The letters between references grow with the size, which spreads the 256 references
            // over most of the value. At 30,000 bytes each gap is 100 letters, so the references
            // and their gaps take 26,880 bytes and plain letters fill the rest.
            auto between = juce::String::repeatedString ("a", (int) (bytes / 300));
            return filled (bytes, bankHead() + "    <program><name value=\"", [between] (size_t i) {
                return i < 256 ? between + "&amp;" : between; }, "\"/></program>\n" + bankTail()); } },
        { "many distinct names, decreasing", [] (size_t bytes) {
            return inParameters (bytes, [] (size_t i) { return "<" + decreasingName (i) + "/>"; }); } },
        { "distinct names at the limit, repeated", [] (size_t bytes) {
            // The names start over after 4000, so a larger text adds repeats but no new names.
            return inParameters (bytes, [] (size_t i) { return "<" + decreasingName (i % 4000) + "/>"; }); } },
        { "distinct attribute names, decreasing", [] (size_t bytes) {
            return inParameters (bytes, [] (size_t i) { return "<EQBass " + decreasingName (i) + "=\"1\"/>"; }); } },
        { "one very long element name", [] (size_t bytes) {
            return filled (bytes, bankHead() + programHead() + "<p:", same ("EQBass"), " v=\"0.5\"/>" + programTail() + bankTail()); } },
        { "deep nesting, repeated", [] (size_t bytes) {
            // Each unit closes all it opens, so the depth stays the same however many units
            // follow.
            return inParameters (bytes, same (juce::String::repeatedString ("<a>", 250) + juce::String::repeatedString ("</a>", 250))); } },
        { "deep nesting beyond the limit", [] (size_t bytes) {
            // With no closing tags and an empty tail, the depth grows with the size, one level for
            // every three bytes, and the document is left incomplete.
            return filled (bytes, bankHead() + programHead(), same ("<a>"), ""); } },
        { "many programs", [] (size_t bytes) {
            return filled (bytes, bankHead(), [] (size_t i) {
                return program ("Program " + juce::String ((int) i), "<EarlyReflections><EarlyDiffuse v=\"0.75\"/></EarlyReflections>"
                                "<Equalizer><EQTrebleFreq v=\"0.5\"/><EQBass v=\"0\"/></Equalizer><Decay v=\"0.5\"/>"); }, bankTail()); } },
        { "many programs of one name", [] (size_t bytes) {
            return filled (bytes, bankHead(), same (program ("Same", "<Decay v=\"0.5\"/>")), bankTail()); } },
        { "many parameters", [] (size_t bytes) {
            return inParameters (bytes, same ("<EQBassFreq v=\"0.25\"/>")); } },
        { "many group visits", [] (size_t bytes) {
            // Only the first visit carries a parameter; the later ones reopen the same group with
            // nothing in it.
            return inParameters (bytes, [] (size_t i) { return i == 0 ? juce::String ("<Master><EarlyLateMix v=\"1\"/></Master>")
                                                                     : juce::String ("<Master/>"); }); } },
        { "one very long value", [] (size_t bytes) {
            return filled (bytes, bankHead() + programHead() + "<EQBass v=\"0.", same ("1234567890"), "\"/>" + programTail() + bankTail()); } },
        { "many attributes", [] (size_t bytes) {
            // The same attribute repeated on one element, which XML forbids.
            return filled (bytes, bankHead() + programHead() + "<EQBass", same (" v=\"0.5\""), "/>" + programTail() + bankTail()); } },
        { "many comments", [] (size_t bytes) {
            return inParameters (bytes, same ("<!-- a comment -->")); } },
        { "CDATA", [] (size_t bytes) {
            // Inside CDATA the EQBass tag is plain text, not an element.
            return inParameters (bytes, same ("<![CDATA[<EQBass v=\"1\"/> text ]]>")); } },
        { "text with references", [] (size_t bytes) {
            return inParameters (bytes, same ("text &amp; &#x42; &lt;")); } },
        { "white space", [] (size_t bytes) {
            return inParameters (bytes, same (" \r\n\t ")); } },
        { "processing instructions", [] (size_t bytes) {
            return inParameters (bytes, same ("<?pi data?><a/>")); } },
    };

    return all;
}

} // namespace zorta::test
