-- wrk script of the load benchmark: each connection sends, in turn, the
-- standings of a category, the routes of the event, and a save of one route
-- whose points alternate (so that every save changes the kept totals), the
-- way admin desks, scoreboards and a route setter use topout-server on
-- competition day. A reply counts as failed unless it is HTTP 200 with
-- "success":"true".
--
--   wrk -s load_mix.lua https://HOST:PORT -- FIELDS_FILE
--
-- FIELDS_FILE (written by topout-standings-bench) holds "name value" lines:
-- token, user_id, event_id, category_id, route_id. The token stays in that
-- file, off every command line.

dofile((debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "") .. "wrk_common.lua")

function init(args)
  local f = read_fields(args[1])
  local call = api_calls(f)
  local function save(points)
    return call("save_route", { { "id", f.route_id }, { "event_id", f.event_id }, { "name", "R0" },
      { "color_name", "Red" }, { "points", points }, { "points_when_flashed", "120" }, { "categories", "" } })
  end
  requests = {
    call("standings", { { "event_id", f.event_id }, { "category_id", f.category_id } }),
    call("get_routes", { { "event_id", f.event_id } }),
    save("100"),
    call("standings", { { "event_id", f.event_id }, { "category_id", f.category_id } }),
    call("get_routes", { { "event_id", f.event_id } }),
    save("101"),
  }
  turn = 0
  count_failures(true)
end

function request()
  turn = turn % #requests + 1
  return requests[turn]
end
