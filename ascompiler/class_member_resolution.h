#pragma once
// Inside a class, a bare name that is a member of the class (or of a
// superclass) means this.name, or Class.name for a static member.
namespace lumivox {

class TCompileUnit;
class TStringTable;

// Rewrites the unit's plain names and plain calls that name class members.
// Runs once the unit and the classes it needs are parsed, before any code is
// generated: it may mark "this" as used, which decides registers.
void ResolveClassMembers(TCompileUnit& Unit, TStringTable& Strings);

}  // namespace lumivox
