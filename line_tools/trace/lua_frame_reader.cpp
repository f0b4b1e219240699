/*
 * Holds, as one string, the Lua program that reads a frame and shows it in Wireshark. Its
 * proto.dissector copies the bytes into a table counted from 0, takes the direction from the
 * capture's flags or else from the group byte, and has checkFrame verify the frame and return
 * where its data ends. describePacket or describeAnswer then fills the shared table d with name,
 * fields and problems, which summaryOf and the tree code display. The Lua uses tables and
 * constants it does not define, such as fieldList, packetRows, answerRows and syncSize, so they
 * must stand ahead of it in the script.
 */
#include "lua_frame_reader.h"

namespace linetools
{

namespace
{

/** The Lua of the dissector's frame reader. */
const char* const frameReader = R"LUA(
local unpack = table.unpack or unpack

local proto = Proto("qvline", "QV serial line between head unit and board")

local F = {
    direction = ProtoField.string("qvline.direction", "Direction"),
    name = ProtoField.string("qvline.name", "Name"),
    also = ProtoField.string("qvline.also", "Or, with the same bytes"),
    summary = ProtoField.string("qvline.summary", "Summary"),
    sync = ProtoField.bytes("qvline.sync", "Sync"),
    group = ProtoField.uint8("qvline.group", "Group", base.HEX),
    length = ProtoField.uint8("qvline.length", "Length", base.DEC),
    command = ProtoField.uint8("qvline.command", "Command", base.HEX),
    subcommand = ProtoField.uint8("qvline.subcommand", "Sub-command", base.HEX),
    check = ProtoField.uint16("qvline.check", "Check value", base.HEX),
    check_good = ProtoField.bool("qvline.check.good", "Check value good"),
    problem = ProtoField.string("qvline.problem", "Problem"),
}
for _, f in ipairs(fieldList) do
    local abbreviation, label, kind = unpack(f)
    if kind == "number" then
        F[abbreviation] = ProtoField.uint32(abbreviation, label, base.DEC)
    else
        F[abbreviation] = ProtoField.string(abbreviation, label)
    end
end
local fields = {}
for _, f in pairs(F) do fields[#fields + 1] = f end
proto.fields = fields

local badCheck = ProtoExpert.new("qvline.check.bad", "Bad check value",
                                 expert.group.CHECKSUM, expert.severity.ERROR)
local otherProblem = ProtoExpert.new("qvline.problem.expert", "Problem of the frame",
                                     expert.group.MALFORMED, expert.severity.WARN)
proto.experts = { badCheck, otherProblem }

local directionField = Field.new("frame.packet_flags_direction")

local function crc16(b, from, to)
    local crc = 0xFFFF
    for i = from, to - 1 do
        crc = bit32.bxor(crc, bit32.lshift(b[i], 8))
        for _ = 1, 8 do
            if bit32.band(crc, 0x8000) ~= 0 then
                crc = bit32.band(bit32.bxor(bit32.lshift(crc, 1), 0x1021), 0xFFFF)
            else
                crc = bit32.band(bit32.lshift(crc, 1), 0xFFFF)
            end
        end
    end
    return crc
end

local function hexByte(v) return string.format("%02X", v) end

local function utf8Of(cp)
    if cp < 0x80 then return string.char(cp) end
    if cp < 0x800 then
        return string.char(0xC0 + math.floor(cp / 0x40), 0x80 + cp % 0x40)
    end
    if cp < 0x10000 then
        return string.char(0xE0 + math.floor(cp / 0x1000), 0x80 + math.floor(cp / 0x40) % 0x40,
                           0x80 + cp % 0x40)
    end
    return string.char(0xF0 + math.floor(cp / 0x40000), 0x80 + math.floor(cp / 0x1000) % 0x40,
                       0x80 + math.floor(cp / 0x40) % 0x40, 0x80 + cp % 0x40)
end

local function utf16Text(units)
    local out = {}
    local i = 1
    while i <= #units do
        local u = units[i]
        local high = u >= 0xD800 and u <= 0xDBFF
        local nextUnit = units[i + 1]
        if high and nextUnit and nextUnit >= 0xDC00 and nextUnit <= 0xDFFF then
            out[#out + 1] = utf8Of(0x10000 + (u - 0xD800) * 0x400 + (nextUnit - 0xDC00))
            i = i + 2
        else
            if u >= 0xD800 and u <= 0xDFFF then u = 0xFFFD end
            out[#out + 1] = utf8Of(u)
            i = i + 1
        end
    end
    return table.concat(out)
end

local function quoteText(text)
    local out = {}
    for i = 1, #text do
        local c = text:byte(i)
        if c == 0x27 or c == 0x5C then
            out[#out + 1] = "\\" .. string.char(c)
        elseif c < 0x20 or c == 0x7F then
            out[#out + 1] = string.format("\\x%02X", c)
        else
            out[#out + 1] = string.char(c)
        end
    end
    return "'" .. table.concat(out) .. "'"
end

-- What the frame's sync, length byte, size and check value say; the end of its data (byte 4
-- plus 3) when the length byte can be believed, else 0.
local function checkFrame(b, size, d)
    if size < syncSize + 2 then
        d.problems[#d.problems + 1] = "too short for a frame: " .. size .. " bytes"
        return 0
    end
    if b[0] ~= sync[1] or b[1] ~= sync[2] or b[2] ~= sync[3] then
        d.problems[#d.problems + 1] = "no sync: the frame does not begin A0 50 00"
    end
    local length = b[lengthIndex]
    if length < minLength or length > maxLength then
        d.problems[#d.problems + 1] = "impossible length byte " .. length ..
                                      " (a frame's is 2 to 251)"
        return 0
    end
    local expected = length + syncSize + checkSize
    if size < expected then
        d.problems[#d.problems + 1] = "cut short: its length byte says " .. expected ..
                                      " bytes, there are " .. size
        return math.min(size, length + syncSize)
    end
    if size > expected then
        d.problems[#d.problems + 1] = "impossible length: its length byte says " .. expected ..
                                      " bytes, there are " .. size
    end
    local e = length + syncSize
    local check = crc16(b, groupIndex, e)
    local low, high = check % 256, math.floor(check / 256)
    d.checkAt = e
    d.checkGood = b[e] == low and b[e + 1] == high
    if not d.checkGood then
        d.problems[#d.problems + 1] = "bad check value " .. hexByte(b[e]) .. " " ..
                                      hexByte(b[e + 1]) .. ", expected " .. hexByte(low) ..
                                      " " .. hexByte(high)
    end
    return e
end

local function packetHeaderMatches(f, byte)
    if f.kind == "fixed" then return byte == f.value end
    if f.kind == "flag" then return byte == 1 or byte == 2 end
    return true
end

local function packetMatches(p, b, size)
    if size <= subCommandIndex then return false end
    local length = b[lengthIndex]
    if length < bareLength or size < length + syncSize then return false end
    if p.group ~= b[groupIndex] then return false end
    local fixedLength = bareLength + p.fixedBytes
    if p.block then
        if length <= fixedLength then return false end
    elseif length ~= fixedLength then
        return false
    end
    return packetHeaderMatches(p.command, b[commandIndex]) and
           packetHeaderMatches(p.sub, b[subCommandIndex])
end

local function describePacket(b, e, d)
    local found, index = nil, nil
    for i, p in ipairs(packetRows) do
        if packetMatches(p, b, e) then found, index = p, i break end
    end
    if not found and e < b[lengthIndex] + syncSize then return end
    if not found then
        d.name = "UnknownPacket"
        d.problems[#d.problems + 1] = "no packet of the head unit has these bytes"
        return
    end
    d.name = found.name
    for i = index + 1, #packetRows do
        if packetMatches(packetRows[i], b, e) then d.also[#d.also + 1] = packetRows[i].name end
    end
    local header = { {found.command, commandIndex}, {found.sub, subCommandIndex} }
    for _, h in ipairs(header) do
        local f, at = h[1], h[2]
        if f.kind == "byte" then
            d.fields[#d.fields + 1] = {name = f.name, type = "number", value = b[at], at = at, width = 1}
        elseif f.kind == "flag" then
            d.fields[#d.fields + 1] = {name = f.name, type = "number", value = b[at] == 1 and 1 or 0,
                                       at = at, width = 1}
        end
    end
    local stop = math.min(e, b[lengthIndex] + syncSize)
    local at = dataIndex
    for _, f in ipairs(found.params) do
        if f.kind == "block" then
            local count = stop > at and stop - at or 0
            d.fields[#d.fields + 1] = {name = f.name, type = "number", value = count, at = at,
                                       width = count}
            at = stop
        elseif f.kind == "byte" and at + 1 <= stop then
            d.fields[#d.fields + 1] = {name = f.name, type = "number", value = b[at], at = at, width = 1}
            at = at + 1
        elseif f.kind == "word" and at + 2 <= stop then
            d.fields[#d.fields + 1] = {name = f.name, type = "number", value = b[at] + 256 * b[at + 1],
                                       at = at, width = 2}
            at = at + 2
        end
    end
end

local function answerHeaderMatches(f, byte)
    return f.kind ~= "fixed" or f.value == byte
end

local function describeAnswer(b, e, d)
    local found = nil
    if e > subCommandIndex then
        for _, a in ipairs(answerRows) do
            if a.group == b[groupIndex] and answerHeaderMatches(a.command, b[commandIndex]) and
               answerHeaderMatches(a.sub, b[subCommandIndex]) then
                found = a
                break
            end
        end
    end
    if not found then
        d.name = "UnknownAnswer"
        d.problems[#d.problems + 1] = "no answer the layer knows has these bytes"
        return
    end
    d.name = found.name
    local complete = true
    for _, h in ipairs({ {found.command, commandIndex}, {found.sub, subCommandIndex} }) do
        if h[1].kind == "value" and h[2] < e then
            d.fields[#d.fields + 1] = {name = h[1].name, type = "number", value = b[h[2]],
                                       at = h[2], width = 1}
        end
    end
    local at = dataIndex
    local function number(width)
        local value, i = 0, 0
        while i < width and at < e do
            value = value + b[at] * 2 ^ (8 * i)
            i = i + 1
            at = at + 1
        end
        return value, i == width
    end
    for _, f in ipairs(found.data) do
        if f.kind == "none" then break end
        local start = at
        local field = nil
        if f.kind == "skip" then
            at = at + 1
            if at > e then complete = false break end
        else
            if at >= e then complete = false break end
            if f.kind == "byte" then
                field = {type = "number", value = b[at]}
                at = at + 1
            elseif f.kind == "word" or f.kind == "dword" then
                local value, whole = number(f.kind == "word" and 2 or 4)
                field = {type = "number", value = value}
                complete = complete and whole
            elseif f.kind == "text" then
                local count = b[at]
                at = at + 1
                local units = {}
                for _ = 1, count do
                    if at + 1 >= e then complete = false at = e break end
                    units[#units + 1] = b[at] + 256 * b[at + 1]
                    at = at + 2
                end
                field = {type = "text", value = utf16Text(units)}
            elseif f.kind == "narrow" then
                local out = {}
                while at < e and b[at] ~= 0 do
                    out[#out + 1] = narrowText[b[at]] or string.char(b[at])
                    at = at + 1
                end
                at = e
                field = {type = "text", value = table.concat(out)}
            elseif f.kind == "words" then
                local list = {}
                while at + 1 < e do
                    list[#list + 1] = b[at] + 256 * b[at + 1]
                    at = at + 2
                end
                complete = complete and at == e
                at = e
                field = {type = "list", value = table.concat(list, ",")}
            elseif f.kind == "bytes" then
                local list = {}
                while at < e do
                    list[#list + 1] = b[at]
                    at = at + 1
                end
                field = {type = "list", value = table.concat(list, ",")}
            end
            field.name = f.name
            field.at = start
            field.width = math.min(at, e) - start
            d.fields[#d.fields + 1] = field
        end
    end
    if not complete then
        d.problems[#d.problems + 1] = "its fields are cut short"
    end
end

-- The description of the frame as qv-trace decode writes it in a comment.
local function summaryOf(d)
    local out = d.name
    for _, f in ipairs(d.fields) do
        local value = f.value
        if f.type == "number" then
            value = string.format("%d", f.value)
        elseif f.type == "text" then
            value = quoteText(f.value)
        end
        out = out .. (out == "" and "" or " ") .. f.name .. "=" .. value
    end
    for i, other in ipairs(d.also) do
        out = out .. (i == 1 and " (or " or ", or ") .. other .. (i == #d.also and ")" or "")
    end
    for i, problem in ipairs(d.problems) do
        out = out .. (i == 1 and (out == "" and "! " or " ! ") or "; ") .. problem
    end
    return out
end

function proto.dissector(tvb, pinfo, tree)
    local size = tvb:len()
    if size == 0 then return 0 end
    local b = {}
    for i = 0, size - 1 do b[i] = tvb(i, 1):uint() end
    local fromHost
    local flags = directionField()
    if flags and flags.value == 2 then
        fromHost = true
    elseif flags and flags.value == 1 then
        fromHost = false
    else
        fromHost = size > groupIndex and hostGroups[b[groupIndex]] == true
    end
    local d = {name = "", also = {}, fields = {}, problems = {}}
    local e = checkFrame(b, size, d)
    if e >= dataIndex then
        local group = b[groupIndex]
        local known = fromHost and hostGroups[group] or (not fromHost and boardGroups[group])
        if not known then
            d.name = fromHost and "UnknownPacket" or "UnknownAnswer"
            d.problems[#d.problems + 1] = "unknown group " .. hexByte(group) .. " from the " ..
                                          (fromHost and "host" or "board")
        elseif fromHost then
            describePacket(b, e, d)
        else
            describeAnswer(b, e, d)
        end
    end

    local summary = summaryOf(d)
    local direction = fromHost and "host->board" or "board->host"
    pinfo.cols.protocol = "QV line"
    pinfo.cols.info = direction .. "  " .. summary
    local subtree = tree:add(proto, tvb(), "QV serial line, " .. direction .. ": " ..
                             (d.name ~= "" and d.name or "damaged frame"))
    subtree:add(F.direction, direction)
    if d.name ~= "" then subtree:add(F.name, d.name) end
    for _, other in ipairs(d.also) do subtree:add(F.also, other) end
    subtree:add(F.summary, summary)
    if size >= syncSize then subtree:add(F.sync, tvb(0, syncSize)) end
    if size > groupIndex then subtree:add(F.group, tvb(groupIndex, 1)) end
    if size > lengthIndex then subtree:add(F.length, tvb(lengthIndex, 1)) end
    if size > commandIndex then subtree:add(F.command, tvb(commandIndex, 1)) end
    if size > subCommandIndex then subtree:add(F.subcommand, tvb(subCommandIndex, 1)) end
    for _, f in ipairs(d.fields) do
        local abbreviation = fieldAbbreviation[f.name .. "/" .. f.type]
        local range = f.width > 0 and f.at + f.width <= size and tvb(f.at, f.width) or tvb(0, 0)
        subtree:add(F[abbreviation], range, f.value)
    end
    if d.checkAt then
        subtree:add_le(F.check, tvb(d.checkAt, 2))
        local item = subtree:add(F.check_good, d.checkGood)
        if not d.checkGood then item:add_proto_expert_info(badCheck) end
    end
    for _, problem in ipairs(d.problems) do
        local item = subtree:add(F.problem, problem)
        if not problem:find("^bad check value") then
            item:add_proto_expert_info(otherProblem, problem)
        end
    end
    return size
end

DissectorTable.get("wtap_encap"):add(wtap_encaps.USER0, proto)
)LUA";

} // namespace

// The Lua measures a frame before naming it. With a length byte of 6 the data ends before byte 9,
// and the check value, computed from the group byte on, stands in bytes 9 and 10, low byte first.
// An impossible length gives an end of 0, so no naming is tried. The first matching packet row
// gives the name and later matches go to the alternatives, so the order of the rows matters. A
// packet cut short matches no row and stays unnamed, while an answer cut short keeps the fields
// read so far and gets a problem.
const char* luaFrameReader()
{
    // The pointer is to a string literal, which lives as long as the program, so the caller must
    // not free it. The literal is raw: backslashes in it reach Lua exactly as written, and an edit
    // to the Lua must not contain the closing sequence of a parenthesis, LUA and a double quote,
    // which would end the string early.
    return frameReader;
}

} // namespace linetools
