-- Run by tools/ardour-check.sh through ardour7-lua: arg[1] the work folder, arg[2] the format
-- ("LV2" or "VST3"), arg[3] for LV2 the Ratio choice to pick by its label, as "label=value" read
-- from the bundle's description. Prints what Ardour reads of the plug-in's parameters against their
-- true values and exports the renders the shell script compares. One session per format. With
-- arg[4] a count and arg[5] "held" it instead exports a held tone across HQ switches that many
-- times, in a session of its own (Ardour 7.3 hung now and then closing a third session in one run).

local work = arg[1]
local format = arg[2]
local lv2Choice = arg[3]
local heldExports = tonumber (arg[4] or "0")
local heldOnly = arg[5] == "held"
local rate = 48000
local seconds = 10

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")

-- Evoral parameter types of Ardour 7: plug-in controls (VST3) and plug-in properties (LV2).
local pluginControl, property = 7, 8

local function controls (insert)
	local list = {}
	local automatable = insert:to_automatable ()
	for _, param in ipairs (automatable:all_automatable_params ():table ()) do
		local ac = automatable:automation_control (param, false)
		local d = ac:desc ()
		-- LV2 parameters are properties; the VST3's are plug-in controls. The wrappers' own
		-- controls (bypass, free-wheeling) are left out.
		if param:type () == property
			or (param:type () == pluginControl and d.label ~= "Enabled" and d.label ~= "Free Wheeling"
				and d.label ~= "Bypass" and d.label ~= "Program") then
			list[#list + 1] = { label = d.label, ac = ac, desc = d }
		end
	end
	return list
end

-- The values Ardour shows for every parameter against the plug-in's true ones: `truth` by label
-- where they were set, Ardour's own reading of the declared default (desc.normal) elsewhere.
-- The VST3's values are normalised. An LV2 parameter Ardour shows as 0 while its true value is
-- not 0 is Ardour 7.3's empty property value (it shows only values it set itself in this session);
-- every other difference is wrong. The RESULT line is what tools/ardour-check.sh judges.
local function show (title, stage, insert, truth)
	print (title)
	local list = controls (insert)
	local right, empty, wrong = 0, 0, 0
	for _, c in ipairs (list) do
		local shown, expected = c.ac:get_value (), truth[c.label] or c.desc.normal
		local verdict
		if math.abs (shown - expected) <= 1e-4 * math.max (1, math.abs (expected)) then
			verdict, right = "", right + 1
		elseif format == "LV2" and shown == 0 then
			verdict, empty = "Ardour's empty value", empty + 1
		else
			verdict, wrong = "WRONG", wrong + 1
		end
		print (string.format ("  %-24s shows %9.4f  true %9.4f  %-21s %s, range %g..%g", c.label, shown, expected, verdict,
			c.desc.toggled and "switch" or c.desc.integer_step and "whole numbers" or "continuous", c.desc.lower, c.desc.upper))
	end
	print (string.format ("RESULT %s %s: %d parameters, %d shown with their true value, %d as Ardour's empty 0, %d wrong",
		format, stage, #list, right, empty, wrong))
end

local function find (insert, label)
	for _, c in ipairs (controls (insert)) do
		if c.label == label then return c.ac end
	end
	error ("no parameter " .. label)
end

local function insertPlugin (session, route, name, kind)
	local uri = nil
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.name == name and info.type == kind then uri = info.unique_id end
	end
	assert (uri, "Ardour does not know " .. name .. " as " .. tostring (kind))
	local p = ARDOUR.LuaAPI.new_plugin (session, uri, kind, "")
	assert (not p:isnil (), "cannot load " .. uri)
	assert (route:add_processor_by_index (p, -1, nil, true) == 0, "cannot insert " .. uri)
	return p:to_plugininsert ()
end

local function exportRange (session, name, length)
	local e = session:simple_export ()
	e:set_folder (work)
	e:set_name (name)
	e:set_range (0, (length or seconds) * rate)
	assert (e:set_preset ("8c1e4a52-7d3f-4b0e-a9c2-3e5f6a7b8c90"), "no export preset")
	assert (e:check_outputs (), "nothing to export")
	assert (e:run_export (), "export failed")
	print ("exported " .. name)
	-- Ardour 7.3 frees an export's port channels wrongly when Lua collects it after its session
	-- has gone (a crash in ~PortExportChannel at close_session, now and then): collect it now.
	e = nil
	collectgarbage ()
end

local function track (session, name, generator)
	local t = session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	local signal = ARDOUR.LuaAPI.new_luaproc (session, generator or "Corvane Test Signal")
	assert (not signal:isnil (), "no test signal processor")
	t:add_processor_by_index (signal, 0, nil, true)
	return t
end

local kind = format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3

if heldOnly then
	-- A held tone played from a region, with HQ Mode automated On at 1 s and Off at 2.5 s, exported
	-- several times: each switch changes the latency, and Ardour re-aligns the track's playback when
	-- it learns of it. The shell script measures every export's largest step against the tone's own;
	-- a re-alignment outside the switch's silence splices the tone with a step many times its own.
	-- The tone is bounced from a generator track, which is then muted.
	local heldSeconds = 4
	local s = create_session (work .. "/session-held-" .. format, "held", rate)
	assert (s, "no session for the held tone")
	local tone = track (s, "Tone", "Corvane Held Sine")
	local region = tone:bounce_range (0, heldSeconds * rate, ARDOUR.InterThreadInfo (), tone:main_outs (), false, "held-tone")
	assert (not region:isnil (), "no region of the held tone")
	tone:mute_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	local player = s:new_audio_track (2, 2, nil, 1, format, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	player:playlist ():add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)
	local held = insertPlugin (s, player, "Corvane Limiter", kind)
	local heldHQ = find (held, "HQ Mode")
	local heldList = heldHQ:alist ()
	heldList:add (Temporal.timepos_t (0), 0, false, false)
	heldList:add (Temporal.timepos_t (rate), 1, false, false)
	heldList:add (Temporal.timepos_t (5 * rate / 2), 0, false, false)
	heldHQ:set_automation_state (ARDOUR.AutoState.Play)
	ARDOUR.LuaAPI.usleep (300000)
	for i = 1, heldExports do
		exportRange (s, string.lower (format) .. "-held-" .. i, heldSeconds)
	end
	close_session ()
	return
end

local dir = work .. "/session-" .. format
local s = create_session (dir, "check", rate)
assert (s, "no session")

-- Insertion, then Threshold -6 dB and Ratio 8:1 set through Ardour.
local t = track (s, format)
local plugin = insertPlugin (s, t, "Corvane Limiter", kind)
ARDOUR.LuaAPI.usleep (300000)
show (format .. " at insertion (the values Ardour reads)", "insertion", plugin, {})

-- The true values after the settings below, by label, and after the reload.
local truth
if format == "LV2" then
	local ratioLabel, ratioValue = lv2Choice:match ("^(.*)=(%d+)$")
	find (plugin, "Threshold"):set_value (-6, PBD.GroupControlDisposition.NoGroup)
	find (plugin, "Ratio"):set_value (tonumber (ratioValue), PBD.GroupControlDisposition.NoGroup)
	print ("Ratio set to " .. ratioLabel .. " (value " .. ratioValue .. " from the description's labels)")
	truth = { ["Threshold"] = -6, ["Ratio"] = tonumber (ratioValue) }
else
	-- The VST3 takes normalised values: Threshold -6 dB is 30/36 of its range, 8:1 the third of four.
	find (plugin, "Threshold"):set_value (30 / 36, PBD.GroupControlDisposition.NoGroup)
	find (plugin, "Ratio"):set_value (2 / 3, PBD.GroupControlDisposition.NoGroup)
	truth = { ["Threshold"] = 30 / 36, ["Ratio"] = 2 / 3 }
end
ARDOUR.LuaAPI.usleep (300000)
show (format .. " after Ardour set Threshold and Ratio", "set", plugin, truth)

ARDOUR.LuaAPI.usleep (300000)
exportRange (s, string.lower (format))

if format == "LV2" then
	-- HQ Mode automated from Off at 0 s to On at 6 s.
	local hq = find (plugin, "HQ Mode")
	local list = hq:alist ()
	list:add (Temporal.timepos_t (0), 0, false, false)
	list:add (Temporal.timepos_t (6 * rate), 1, false, false)
	hq:set_automation_state (ARDOUR.AutoState.Play)
	-- Evoral's interpolation styles: 0 discrete, 1 linear, 2 logarithmic, 3 exponential.
	print ("HQ Mode lane: " .. list:size () .. " points, interpolation " .. tostring (list:interpolation ()) .. " (0 is stepwise)")
	exportRange (s, "lv2-hq")
	-- The lane stays in the session, switched off (clearing it here crashed Ardour 7.3). HQ Mode
	-- is then set On through Ardour, so the reload has a third value set away from its default.
	hq:set_automation_state (ARDOUR.AutoState.Off)
	hq:set_value (1, PBD.GroupControlDisposition.NoGroup)
	truth["HQ Mode"] = 1
	ARDOUR.LuaAPI.usleep (300000)
end

s:save_state ("", false, false, false, false, false)
close_session ()

-- What the session file keeps of the parameters: Ardour writes a value for a plug-in control (the
-- VST3's, by its parameter index) and none for an LV2 property.
local saved = io.open (dir .. "/check.ardour"):read ("a")
local properties, propertyValues, parameters, parameterValues = 0, 0, 0, 0
for node in saved:gmatch ("<Controllable [^>]*>") do
	if node:find (' property="') then
		properties = properties + 1
		if node:find (' value="') then propertyValues = propertyValues + 1 end
	elseif node:find (' parameter="') then
		parameters = parameters + 1
		if node:find (' value="') then parameterValues = parameterValues + 1 end
	end
end
print (string.format ("The session file: %d plug-in property controls, %d with a value; %d plug-in parameter controls, %d with a value",
	properties, propertyValues, parameters, parameterValues))

-- Reload: what Ardour reads after the session's state went back into the plug-in.
s = load_session (dir, "check")
assert (s, "cannot reload")
ARDOUR.LuaAPI.usleep (300000)
local r = s:route_by_name (format)
local reloaded = nil
local i = 0
while true do
	local p = r:nth_plugin (i)
	if p:isnil () then break end
	if p:display_name () ~= "Corvane Test Signal" then reloaded = p:to_plugininsert () end
	i = i + 1
end
assert (reloaded, "no plug-in after the reload")
show (format .. " after reload (Threshold -6 dB and Ratio 8:1 were set" .. (format == "LV2" and ", HQ Mode On)" or ")"), "reload", reloaded, truth)

-- The plug-in's true values after the reload, heard: this export equals the renderer's output
-- with the same settings.
exportRange (s, string.lower (format) .. "-reload")
close_session ()
