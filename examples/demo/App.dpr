program App;

uses Greeter;

begin
  Greet('world');
end.
